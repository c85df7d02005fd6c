#pragma once
// One card of the collection: the trap of a board, showing one character of
// the catalogue. A locked card lies flat with the back of its kind; an
// unlocked card stands up when it comes near the middle of the view. Its
// unlock is a short show: the grid slides to it, it rises while buzzing,
// blinks, and its face appears.

#include <memory>

#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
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
    int index() const { return _index; }

    void Update() override;

private:
    void LoadLocked(bool force);
    // The card of a special, daily or tournament character shows its cover picture.
    void HideFace();
    void SetPivotAngleX(float angle) const;
    float PivotAngleX() const;
    void FinishUnlock(const engine::TexturePtr& face);
    static engine::SpritePtr PictureUnder(const engine::SceneObject* cover, const char* child);

    int _index = 0;
    bool _isUnlocked = false;
};

}  // namespace Pendra
