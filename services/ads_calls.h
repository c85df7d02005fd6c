#pragma once
// The screens' calls to advertising, over the services facade. Without the
// facade (a headless tool, a test without services) no ad is ever ready: a
// rewarded offer answers false at once and an interstitial moment goes
// straight on.

#include <functional>

namespace Pendra {
namespace GameUtils {

class AdsCalls {
public:
    static bool IsRewardBasedVideo();
    static void ShowRewarded(std::function<void(bool)> action);
    static void ShowInterstitial(std::function<void()> action);
};

}  // namespace GameUtils

// The screens of the game call it by its short name.
using GameUtils::AdsCalls;

}  // namespace Pendra
