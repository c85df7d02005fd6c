#pragma once
// The character collection screen: every character of the catalogue as a
// card of a grid of traps, `lines` rows deep, slid sideways by the finger.
// Locked cards lie flat; unlocked cards near the middle stand up. It unlocks
// a random locked normal card (bought or earned by an ad) and plays the
// unlock of a character won elsewhere.

#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Character;
class InventoryController;
class InventoryDataManager;
class TrapInventory;

class Inventory : public engine::ComponentT<Inventory, PDBehaviour> {
public:
    static constexpr int SKIN_PRICE = 300;
    static constexpr const char* SCREEN_NAME = "Inventory";
    // Columns in view at once: the slide stops when the last ones are in view.
    static constexpr int VISIBLE_COLUMNS = 3;
    // Columns built in the first frame, then per frame.
    static constexpr int COLUMNS_PER_FRAME = 10;

    int lines = 4;
    glm::vec3 elementSize{1.5f, 0.0f, 2.5f};
    // One card (carries a TrapInventory).
    engine::Ref<engine::SceneObject> pfCardHolder;
    // The root of the grid; the cards are its children.
    engine::Ref<engine::SceneObject> board;
    engine::Ref<InventoryController> inventoryController;
    engine::Ref<InventoryDataManager> inventoryDataManager;
    // The catalogue's characters, taken at creation.
    std::vector<engine::Ref<engine::SceneObject>> elements;
    // An unlock show is running.
    bool isAnimate = false;

    bool isInit() const { return _isInit; }

    // Builds the grid across frames.
    engine::Routine Init();
    int GetBoardLenghtNumber() const;
    float GetBoardLenght() const;
    bool CanUnlockCard() const;
    // Unlocks a random locked normal card; does nothing when there is none.
    void UnlockRandom();
    void UnlockCharacter(const engine::Ref<Character>& character);
    // Waits for the grid, then unlocks the card of `character`, if it has one.
    engine::Routine _UnlockCharacter(engine::Ref<Character> character);
    std::vector<TrapInventory*> GetTrapInventory() const;
    void Refresh() const;
    // Once the screen is hidden, destroys the built grid's cards and keeps
    // only how each one stood; the next showing builds them again at once,
    // each in the pose it was left in. Does nothing while the grid is still
    // being built, a show runs or the screen is up.
    void LetGoOfGrid();
    bool gridLetGo() const { return !_poses.empty(); }

    // The card store: the wired one, else one of the collection's own.
    InventoryDataManager& Cards() const;
    // The character the screen is unlocking or unlocked last.
    const engine::Ref<Character>& unlockingCharacter() const { return _unlockingCharacter; }

    void Awake() override;
    // The grid is built from the first frame the collection is shown.
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // How a card was left when its grid was let go.
    struct CardPose {
        std::optional<float> angle;  // none: still as built
        bool fxShown = false;
        bool owned = false;
    };

    int CardsInColumn(int column) const;
    void BuildColumn(int x);
    // Builds the let-go grid in one go, restoring each card's pose.
    void RebuildGrid();

    bool _isInit = false;
    bool _building = false;
    bool _started = false;
    bool _shownTraced = false;
    int _builtColumns = 0;
    // By card index; empty unless the grid was let go.
    std::vector<CardPose> _poses;
    engine::Ref<Character> _unlockingCharacter;
    mutable std::shared_ptr<InventoryDataManager> _ownCards;
};

}  // namespace Pendra
