/*
 * Forwards the screens' ad calls to the facade's AdsManager, looked up anew on each call, and
 * answers the callback itself when there is none.
 */
#include "services/ads_calls.h"

#include "services/ads_manager.h"
#include "services/pd_manager.h"

namespace Pendra::GameUtils {

namespace {
AdsManager* Ads() {
    PDManager* pd = PDManager::Get();
    return pd ? pd->adsManager.get() : nullptr;
}
}  // namespace

bool AdsCalls::IsRewardBasedVideo() {
    const AdsManager* ads = Ads();
    return ads && ads->IsRewardBasedVideo();
}

void AdsCalls::ShowRewarded(std::function<void(bool)> action) {
    if (AdsManager* ads = Ads()) {
        ads->ShowRewarded(std::move(action));
    } else if (action) {
        action(false);
    }
}

void AdsCalls::ShowInterstitial(std::function<void()> action) {
    if (AdsManager* ads = Ads()) {
        // A negative delay means no overlay and no wait; without force, the interval still
        // applies.
        ads->ShowInterstitial(std::move(action), -1.0f, false);
    } else if (action) {
        action();
    }
}

}  // namespace Pendra::GameUtils
