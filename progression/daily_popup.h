#pragma once
// The daily character popup: at a start on a new calendar day (or while
// today's character is still locked) it shows the seven days as slots, past
// days dimmed, today's character pulsing, future days faded. Today's
// character is handed to the game, which unlocks it on the collection screen
// once the popup is closed.

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class DailyPopupCharacter;
class DailyPopupDataManager;

class DailyPopup : public engine::ComponentT<DailyPopup, PDBehaviour> {
public:
    static constexpr const char* SCREEN_NAME = "DailyPopup";
    // The label of the close button on a day without a character.
    static constexpr const char* NO_CHARACTER_LABEL = "OK";
    // Said while a day's character is still to come.
    static constexpr const char* COME_BACK_KEY = "Come back tomorrow!";

    // One day slot (carries a DailyPopupCharacter).
    engine::Ref<engine::SceneObject> pfCharacter;
    engine::Ref<engine::SceneObject> container;
    engine::Ref<DailyPopupDataManager> dailyPopupDataManager;
    engine::Ref<engine::Button> bThanks;
    engine::Ref<engine::Text> tThanks;
    // "Come back tomorrow!", shown while a later day still has a character.
    engine::Ref<engine::Text> tComeBack;
    // The slots are laid out in rows under `container`, centred on it.
    int slotsPerRow = 4;
    glm::vec2 slotSpacing{230.0f, 330.0f};

    // The popup is on screen; a won character waits until it closes.
    bool isDisplayed = false;

    // Shows the popup when it is due (see CanDisplay); called once at the
    // game's first frame.
    virtual void Display();
    virtual void Hide();

    std::vector<DailyPopupCharacter*> GetDailyPopupCharacter() const;

    void Awake() override;

private:
    // Counts today (once per start: later calls reuse the answer) and says
    // whether the popup is due.
    bool CanDisplay();
    void Init();
    DailyPopupDataManager* Days();
    void PlaceSlot(engine::SceneObject& slot, int index, int count) const;

    std::optional<bool> _newDay;
    bool _built = false;
    // The store used when the scene wired none.
    std::shared_ptr<DailyPopupDataManager> _ownDays;
};

}  // namespace Pendra
