/*
 * Runs one offer at a time: Show stores the continuation and starts the countdown, Update runs it
 * down, and Hide closes the panel and answers. Watch requests a rewarded ad and clears _canHide
 * meanwhile, so the countdown cannot close the offer under it. A finished ad answers true; an
 * unfinished one opens the offer again with a full countdown.
 */
#include "interface/ui_rescue.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/utils.h"
#include "engine/core/time.h"
#include "engine/core/world.h"
#include "services/ads_calls.h"

namespace Pendra {

void UIRescue::Awake() {
    PDBehaviour::Awake();
    if (bYes) bYes->onClick.AddListener([this] { Watch(); });
    if (bNoThanks) bNoThanks->onClick.AddListener([this] { Hide(false); });
    // A continuation already present means Show came before Awake, and the panel must then stay
    // open.
    if (!_action) gameObject().SetActive(false);
}

void UIRescue::Show(std::function<void(bool)> a) {
    _action = std::move(a);
    Utils::SetScreenShown(*this, SCREEN_NAME, true);
    _timer = static_cast<float>(seconds) + EXTRA_TIME;
    ShowNumber();
    if (iGauge) iGauge->fillAmount = 1.0f;
    if (bNoThanks) {
        engine::Transform& noThanks = bNoThanks->transform();
        // A reopened offer may still have the earlier tween running, which would fight with the
        // new one over the scale.
        engine::DOTween::Kill(bNoThanks->gameObject());
        noThanks.SetLocalScale(glm::vec3(0.0f));
        noThanks.DOScale(glm::vec3(1.0f), NO_THANKS_SCALE_TIME).SetDelay(delayDisplayNoThanks);
    }
}

void UIRescue::Hide(bool done) {
    Utils::SetScreenShown(*this, SCREEN_NAME, false);
    // Taken before it runs: the continuation may open a new offer. An offer
    // is answered once; a second tap on its way out finds nothing to answer.
    const std::function<void(bool)> continuation = std::exchange(_action, nullptr);
    if (continuation) continuation(done);
}

void UIRescue::Watch() {
    // A second tap while the ad is on its way is not a second request.
    if (!_canHide || !_action) return;
    _canHide = false;
    // The ad may report after the panel is gone, so the callback holds a Ref and tests it before
    // use.
    AdsCalls::ShowRewarded([self = engine::Ref<UIRescue>(this)](bool done) {
        UIRescue* rescue = self.get();
        if (!rescue) return;
        rescue->_canHide = true;
        if (done) {
            rescue->Hide(true);
        } else {
            // Show takes its argument by value, so it receives a copy and can move it back into
            // the same member.
            rescue->Show(rescue->_action);
        }
    });
}

bool UIRescue::WouldActNow() const { return bYes && bYes->interactable != AdsCalls::IsRewardBasedVideo(); }

void UIRescue::Update() {
    if (bYes) bYes->interactable = AdsCalls::IsRewardBasedVideo();
    if (!(_timer > 0.0f)) return;
    // Clamped to exactly zero, which makes the equality test below reliable. The early return
    // above then keeps a finished countdown from closing the offer again on later frames.
    _timer = std::max(_timer - engine::Time().deltaTime(), 0.0f);
    ShowNumber();
    if (iGauge) iGauge->fillAmount = _timer / (static_cast<float>(seconds) + EXTRA_TIME);
    if (_timer == 0.0f && leaveWhenFinish && _canHide) Hide(false);
    if (_timer > 0.0f) gameObject().world().WakeWithinScaled(_timer);
}

void UIRescue::ShowNumber() const {
    if (tNumber) tNumber->text = std::to_string(static_cast<int>(std::floor(_timer)));
}

}  // namespace Pendra
