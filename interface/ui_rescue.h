#pragma once
// The rescue offer after a lost match: a countdown during which a rewarded
// advertisement replays the round. It answers true when the ad was watched to
// the end, false when the player declined or the countdown ran out.

#include <functional>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class UIRescue : public engine::ComponentT<UIRescue, PDBehaviour> {
public:
    static constexpr const char* SCREEN_NAME = "UIRescue";
    // Added to the whole seconds so that the first number shows a full second.
    static constexpr float EXTRA_TIME = 0.99f;
    static constexpr float NO_THANKS_SCALE_TIME = 0.3f;

    int seconds = 5;
    // Closes by itself, answering false, when the countdown ends.
    bool leaveWhenFinish = true;
    // Seconds before the decline button grows into view.
    float delayDisplayNoThanks = 2.0f;
    engine::Ref<engine::ui::Image> iGauge;
    engine::Ref<engine::Text> tNumber;
    engine::Ref<engine::Button> bYes;
    engine::Ref<engine::Button> bNoThanks;

    const std::function<void(bool)>& action() const { return _action; }
    void SetAction(std::function<void(bool)> value) { _action = std::move(value); }

    // Opens, or reopens, the offer with the continuation `a`.
    void Show(std::function<void(bool)> a);
    // Closes the panel and runs the continuation with `done`.
    void Hide(bool done);
    // The watch button was pressed.
    void Watch();

    float timer() const { return _timer; }
    bool canHide() const { return _canHide; }

    void Awake() override;
    void Update() override;
    // The countdown asks for its own end; only the yes button follows the ads.
    bool WouldActNow() const override;

private:
    void ShowNumber() const;

    std::function<void(bool)> _action;
    float _timer = 0.0f;
    bool _canHide = true;
};

}  // namespace Pendra
