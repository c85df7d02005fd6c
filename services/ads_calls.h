#pragma once
// The in-match screen's calls to advertising. Without the services facade (a
// headless tool, a test without services) no ad is ever ready: a rewarded
// offer answers false at once and an interstitial moment goes straight on.

#include <functional>

namespace Pendra {

class AdsCalls {
public:
    static bool IsRewardBasedVideo();
    static void ShowRewarded(std::function<void(bool)> action);
    static void ShowInterstitial(std::function<void()> action);
};

}  // namespace Pendra
