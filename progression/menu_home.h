#pragma once
// The home screen: the pulsing play button, the settings and collection
// buttons, the tournament progress gauge and the lock of a locked map.

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class MenuHome : public engine::ComponentT<MenuHome, PDBehaviour> {
public:
    // How fast the tournament gauge follows the stored progress, per second.
    static constexpr float GAUGE_SPEED = 0.25f;
    static constexpr float PLAY_PULSE_SCALE = 1.05f;
    static constexpr float PLAY_PULSE_TIME = 0.5f;

    engine::Ref<engine::Button> bSetting;
    engine::Ref<engine::Button> bPlay;
    engine::Ref<engine::Button> bInventory;
    engine::Ref<engine::ui::Image> iLock;
    engine::Ref<engine::ui::Image> iTournamentGreen;

    // Shows the screen and starts the play button's pulse.
    virtual void Display();
    virtual void Hide();
    // Stops the play button's pulse and puts its scale back to 1.
    void StopTween();

    void Start() override;
    void Update() override;
    bool WouldActNow() const override;

private:
    void OpenSettings() const;
    void OpenInventory() const;
    void Play() const;
};

}  // namespace Pendra
