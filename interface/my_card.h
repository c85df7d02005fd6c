#pragma once
// The player's own secret card, shown while the player answers the challenger
// so that the answer can be read off it.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class MyCard : public engine::ComponentT<MyCard, PDBehaviour> {
public:
    static constexpr float HIDE_TIME = 0.3f;
    static constexpr float PULSE_SCALE = 1.03f;
    static constexpr float PULSE_TIME = 0.8f;

    // The card picture.
    engine::Ref<engine::ui::Image> iMyCard;

    virtual void Display();
    // Does nothing when the card is already hidden.
    virtual void Hide();
    bool displayed() const { return _displayed; }

    void Awake() override;

private:
    bool _displayed = false;
};

}  // namespace Pendra
