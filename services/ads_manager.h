#pragma once
// Advertising: interstitials at moments the game chooses, paced by a minimum
// interval that runs in real time; rewarded ads whose result the caller learns
// through a callback with a bool; a banner at the bottom. While a full-screen
// ad shows, game time is frozen and the music paused. Revenue is reported to
// analytics once it reaches 0.0001 per format, network and country; smaller
// amounts are kept, across launches, until they add up.

#include <functional>
#include <map>
#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "services/base_manager.h"
#include "services/local_ad_network.h"

namespace Pendra::GameUtils {

class AdsManager : public engine::ComponentT<AdsManager, BaseManager> {
public:
    enum class RewardedResetDelayOverride { NoOverride = 0, True = 1, False = 2 };

    static constexpr double MIN_REPORTED_REVENUE = 0.0001;
    static constexpr float RELOAD_DELAY = 2.0f;

    // Overlay shown while an interstitial is pending after a positive delay,
    // its spinner, and the placeholder where the banner is.
    engine::Ref<engine::SceneObject> iInterstitial;
    engine::Ref<engine::SceneObject> iLoader;
    engine::Ref<engine::SceneObject> iBanner;
    // The ad network (a component of the facade's object tree).
    engine::Ref<LocalAdNetwork> network;

    bool rewardedVisible = false;
    bool interstitialVisible = false;
    std::function<void(bool)> aRewarded;
    std::function<void()> aInterstitial;
    bool finishRewarded = false;
    float delayInterstitial = 0.0f;
    float delayInterstitialOverride = -1.0f;
    RewardedResetDelayOverride rewardedResetDelayOverride = RewardedResetDelayOverride::NoOverride;
    bool isEnableRewarded = false;
    bool isEnableInterstitial = false;
    bool isEnableBanner = false;
    bool bannerHide = true;
    bool hasDataPrivacy = false;
    bool canDisplayInterstitial = false;
    SdkConfiguration sdkConfiguration;
    float onDisplayTimeScale = 1.0f;
    std::map<std::string, double> tooSmallRevenues;
    bool isInterstitialFirstLoad = true;
    bool isRewardedFirstLoad = true;
    // Whether the rate box of the services layer is showing (it closes the gate).
    bool rateBoxShowing = false;

    void Awake() override;
    void Update() override;
    // The interval asks for its own end; the loader only turns.
    bool WouldActNow() const override { return false; }

    bool ShowInterstitial(std::function<void()> action, float delai = -1.0f, bool force = false);
    bool ShowRewarded(std::function<void(bool)> action);
    bool IsRewardBasedVideo() const;
    bool IsInterstitial(bool force) const;
    bool IsInterstitialOrRewardedVisible() const;
    // An ad, or the wait for one, covers the whole screen.
    bool IsFullScreenAdShowing() const;
    void HideBanner(bool hide);
    void DisplayGDPR();
    float GetInterstitialDelay() const;
    void TimeScaleOff();
    void TimeScaleOn();

    // Opens the ad network's debugging screen (the settings panel's version line).
    void ShowMediationDebugger();
    bool IsInitialized() const { return _initialized; }

private:
    void InitializeSdk();
    void OnSdkInitialized(const SdkConfiguration& configuration);
    void ApplyConsent();
    void InitializeBanner();
    void InitializeInterstitial();
    void InitializeRewarded();
    void LoadInterstitial();
    void LoadRewarded();
    void LoadWithHeaderBidding(AdFormat format, const std::string& slot, bool& firstLoad);
    void CreateBanner();
    void SubscribeInterstitial();
    void SubscribeRewarded();
    void SubscribeBanner();
    void ReportRevenue(const AdInfo& info);
    void ShowInterstitialNow();
    void Traced(AdFormat format, const char* event) const;

    bool _initialized = false;
    bool _subscribed = false;
};

}  // namespace Pendra::GameUtils
