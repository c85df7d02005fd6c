#pragma once
// The ad network of this build: a local stand-in for a mediation network. It
// initialises, loads each format after a configurable latency with a
// configurable failure rate (drawn from the engine's generator, so seeded runs
// repeat), and shows a full-screen ad as an overlay screen on its own top
// canvas: a house ad for one of the studio's other games, in the player's
// language, with a countdown in real time. A rewarded ad
// grants its reward only when watched to the end and can be closed early
// without it; an interstitial can be closed once its countdown is over. It
// reports displayed, hidden, reward, revenue, click and failure events, with
// small revenues.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
#include "services/pd_config.h"

namespace Pendra::GameUtils {

enum class AdFormat { Interstitial, Rewarded, Banner };

// A game of the studio that the house ads advertise (all of them made up):
// its name (a name, never translated), the translation key of its pitch and
// its picture.
struct HouseGame {
    const char* title;
    const char* pitchKey;
    const char* picture;
};
inline constexpr HouseGame HOUSE_GAMES[] = {
    {"Pebble Pirates", "Sail the seven puddles and sink the pebble fleet!", "HouseAds/pebble_pirates"},
    {"Cloud Bakery", "Bake cupcakes in the sky for hungry birds!", "HouseAds/cloud_bakery"},
    {"Mole Mayhem", "Dig fast, dodge the roots and find the buried treasure!", "HouseAds/mole_mayhem"},
};
// "interstitial", "rewarded", "banner": the names of the trace and analytics.
const char* AdFormatName(AdFormat format);

enum class AdLoadState { Disabled, Idle, Loading, Loaded, Failed, Showing };
const char* AdLoadStateName(AdLoadState state);

struct AdInfo {
    AdFormat format = AdFormat::Interstitial;
    std::string adUnitIdentifier;
    std::string networkName;
    std::string networkPlacement;
    std::string creativeIdentifier;
    double revenue = 0.0;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

// What initialisation reports.
struct SdkConfiguration {
    std::string countryCode;
    // 1: a consent dialog applies to this player.
    int consentDialogState = 0;
};

// The events of one format.
struct AdFormatEvents {
    engine::Event<const AdInfo&> OnAdLoadedEvent;
    engine::Event<const std::string&, const AdErrorInfo&> OnAdLoadFailedEvent;
    engine::Event<const AdInfo&> OnAdDisplayedEvent;
    engine::Event<const AdInfo&, const AdErrorInfo&> OnAdDisplayFailedEvent;
    engine::Event<const AdInfo&> OnAdHiddenEvent;
    engine::Event<const AdInfo&> OnAdClickedEvent;
    engine::Event<const AdInfo&> OnAdRevenuePaidEvent;
    engine::Event<const AdInfo&> OnAdReceivedRewardEvent;
};

class LocalAdNetwork : public engine::ComponentT<LocalAdNetwork> {
public:
    static constexpr const char* BANNER_PLACEMENT = "MY_BANNER_PLACEMENT";
    // The texts of the ad screen, by their translation keys.
    static constexpr const char* AD_KEY = "Ad";
    static constexpr const char* WATCH_KEY = "Watch to the end to get your reward";
    static constexpr const char* PLAY_KEY = "Play now";
    static constexpr const char* CLOSE_IN_KEY = "Close in {0}";
    static constexpr const char* REWARD_IN_KEY = "Reward in {0}";
    static constexpr const char* REWARD_GRANTED_KEY = "Reward granted";

    // The game an impression advertises: the studio's games in turn, so the
    // network's draws (and a seeded run's trace) stay as they are.
    static const HouseGame& HouseGameFor(int impression);

    LocalAdNetworkConfig config;
    // Whether a consent dialog applies to the player (what initialisation reports).
    bool consentDialogApplies = false;

    engine::Event<const SdkConfiguration&> OnSdkInitializedEvent;

    // ---- initialisation ----
    void SetSdkKey(const std::string& sdkKey);
    void SetUserId(const std::string& userId) { _userId = userId; }
    void SetVerboseLogging(bool verbose) { _verbose = verbose; }
    // Reports initialised after one load latency.
    void InitializeSdk();
    bool IsInitialized() const { return _initialized; }
    void SetHasUserConsent(bool consent) { _hasUserConsent = consent; }
    void SetIsAgeRestrictedUser(bool restricted) { _ageRestricted = restricted; }
    bool hasUserConsent() const { return _hasUserConsent; }

    // ---- full-screen formats ----
    AdFormatEvents& Events(AdFormat format);
    void LoadAd(AdFormat format, const std::string& adUnitIdentifier);
    bool IsAdReady(AdFormat format, const std::string& adUnitIdentifier) const;
    // Shows the overlay, or reports a display failure when nothing is loaded.
    void ShowAd(AdFormat format, const std::string& adUnitIdentifier);
    // A value passed with the next load ("amazon_ad_response" / "amazon_ad_error").
    void SetLocalExtraParameter(AdFormat format, const std::string& key, const std::string& value);
    std::string LocalExtraParameter(AdFormat format, const std::string& key) const;

    // A pre-request of the header-bidding partner; answers after one latency.
    void PreRequest(AdFormat format, const std::string& slot, int width, int height,
                    std::function<void(bool success, const std::string& payload)> done);

    // ---- banner ----
    void CreateBanner(const std::string& adUnitIdentifier, const std::string& placement);
    void ShowBanner();
    void HideBanner();
    bool bannerShown() const { return _bannerShown; }

    // ---- the overlay ----
    bool IsShowing() const { return _showing.has_value(); }
    // Seconds of the countdown left; 0 when no ad shows.
    float CountdownLeft() const;
    bool CanClose() const;
    // The player pressed the close button (early for a rewarded ad: no reward).
    void CloseAd();
    // The player pressed the ad: a click.
    void ClickAd();
    // Test hooks: runs the countdown to its end (a rewarded ad earns its
    // reward), then, for FinishAndCloseAd, closes the ad.
    void FinishAd();
    void FinishAndCloseAd();

    // The debugging screen listing each format's state.
    void ShowMediationDebugger();
    void HideMediationDebugger();
    bool IsMediationDebuggerShown() const;
    AdLoadState State(AdFormat format) const;

    void Update() override;
    // The countdown asks for its own end; an ad that shows is watched every frame.
    bool WouldActNow() const override { return static_cast<bool>(_showing); }
    // The overlay and the debugger are roots of their own; they go with the network.
    void OnDestroy() override;

private:
    struct Showing {
        AdInfo info;
        float countdown = 0.0f;
        bool rewardGranted = false;
    };
    struct Slot {
        std::string adUnitIdentifier;
        AdLoadState state = AdLoadState::Disabled;
        std::map<std::string, std::string> extras;
        int loads = 0;
    };

    Slot& SlotOf(AdFormat format);
    const Slot& SlotOf(AdFormat format) const;
    AdInfo MakeInfo(AdFormat format, const std::string& adUnitIdentifier) const;
    bool DrawFailure(float rate);
    double DrawRevenue();
    void PayRevenue(const AdInfo& info);
    void EndCountdown();
    void BuildOverlay();
    void RefreshOverlay();
    void DestroyOverlay();
    void ForgetShownPicture();
    void RefreshDebugger();

    Slot _interstitial;
    Slot _rewarded;
    Slot _banner;
    AdFormatEvents _interstitialEvents;
    AdFormatEvents _rewardedEvents;
    AdFormatEvents _bannerEvents;
    std::optional<Showing> _showing;
    bool _initialized = false;
    bool _initializing = false;
    bool _hasUserConsent = false;
    bool _ageRestricted = false;
    bool _verbose = false;
    bool _bannerShown = false;
    bool _hasSdkKey = false;
    std::string _userId;
    int _impressions = 0;
    // The network's own draws, seeded once from the engine's generator when it
    // initialises: a seeded run repeats, and ad timing never shifts the
    // game's own sequence of draws.
    engine::RandomGenerator _random{0u};

    engine::Ref<engine::SceneObject> _overlay;
    engine::Ref<engine::SceneObject> _debugger;
    // The house picture the last overlay showed: the cache lets go of it once
    // nothing but the cache holds it (the overlay goes at the end of a frame).
    std::string _shownPicture;
    std::weak_ptr<const engine::Sprite> _shownSprite;
};

}  // namespace Pendra::GameUtils
