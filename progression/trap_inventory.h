#pragma once
// One card of the collection: the trap of a board, showing one character of
// the catalogue. A locked card lies flat with the back of its kind; an
// unlocked card stands up when it comes near the middle of the view. Its
// unlock is a short show: the grid slides to it, it rises while buzzing,
// blinks, and its face appears.

#include <memory>
#include <optional>

#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
#include "engine/ui/graphic.h"
#include "presentation/trap.h"

namespace Pendra {

class TrapInventory : public engine::ComponentT<TrapInventory, Trap> {
public:
    static constexpr const char* BACK_NAME = "srBack";
    static constexpr const char* HIDDEN_NAME = "srHidden";
    static constexpr float FLAT_ANGLE = -90.0f;
    // Cards stand within this distance of the focus and lie flat beyond twice it.
    static constexpr float FOCUS_SHIFT = 1.5f;
    static constexpr float FOCUS_REACH = 4.0f;
    static constexpr float SLIDE_DELAY = 0.1f;
    static constexpr float RISE_TIME = 1.5f;
    static constexpr float VIBRATE_INTERVAL = 0.06f;
    static constexpr float SOUND_DELAY = 0.1f;
    static constexpr const char* UNLOCK_SPECIAL_SOUND = "trap-unlockSpecial";
    static constexpr const char* UNLOCK_NORMAL_SOUND = "trap-unlockNormal";

    engine::Ref<engine::SceneObject> lockedNormal;
    engine::Ref<engine::SceneObject> lockedSpecial;
    engine::Ref<engine::SceneObject> lockedDaily;
    engine::Ref<engine::SceneObject> lockedTournament;
    engine::Ref<engine::SceneObject> fxUnlocked;

    // The card's unlock show is running.
    bool inTween = false;
    // The cover of the card's kind.
    engine::Ref<engine::SceneObject> locked;
    // The nameplate under the card: the character's name (a question mark
    // while a card won elsewhere is still locked) on a strip of its kind's
    // colour, with the kind's word.
    engine::Ref<engine::Text> tName;
    engine::Ref<engine::Text> tKind;
    // The nameplate's object: it keeps to the card's front edge, at the
    // card's foot while it stands and past its top while it lies flat.
    engine::Ref<engine::SceneObject> nameplate;
    float cardHeight = 1.0f;
    static constexpr float NAMEPLATE_GAP = 0.08f;
    static constexpr const char* HIDDEN_NAME_TEXT = "?";
    inline static const glm::vec4 NORMAL_COLOR{0.72f, 0.8f, 0.95f, 1.0f};

    // Shows character `index` of the collection on this card.
    void Init(int index);
    void Refresh() { Init(_index); }
    void UpdateRotation();
    // 0 stands the card at its resting angle, 1 lays it flat.
    void Lower(float percent);
    // The card has just come to lie flat.
    void TotalyDown();
    // Stores the card as unlocked and plays its unlock show.
    void Unlock();
    void Vibrate();
    bool IsUnlocked() const { return _isUnlocked && !inTween; }
    // The angle the card was last laid at about x, none before the first:
    // laying a new card at it gives the very same pose.
    std::optional<float> pivotAngle() const { return _pivotAngle; }
    void LayAt(float angle) { SetPivotAngleX(angle); }
    // Shows the card owned or not as told, whatever the store holds: a card
    // built again shows what it showed before, a card stored since (won, its
    // show still to come) included.
    void ShowOwned(bool owned);
    int index() const { return _index; }

    void Update() override;

private:
    void LoadLocked(bool force);
    // The card of a special, daily or tournament character shows its cover picture.
    void HideFace();
    void ShowNameplate() const;
    void PlaceNameplate() const;
    void SetPivotAngleX(float angle);
    float PivotAngleX() const;
    void FinishUnlock(const engine::TexturePtr& face);
    static engine::SpritePtr PictureUnder(const engine::SceneObject* cover, const char* child);

public:
    // The translation key of the card kind of `c`: "Normal", "Special", "Daily" or "Tournament".
    static const char* KindKey(const Character& c);
    glm::vec4 KindColor() const;

private:

    int _index = 0;
    bool _isUnlocked = false;
    std::optional<float> _pivotAngle;
};

}  // namespace Pendra
