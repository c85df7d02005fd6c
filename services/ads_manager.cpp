/*
 * Runs interstitial, rewarded and banner ads on one ad network, from setup through loading and
 * showing to revenue. Awake registers the manager with the facade and starts the SDK, whose
 * initialized event applies consent and sets up the formats that have an ad unit. An accepted show
 * request parks its continuation in aInterstitial or aRewarded; the network's hidden or
 * display-failed event takes it out, requests the next load and runs it. The full-screen formats
 * share the time scale, the music and the interstitial interval, so only one may be up at a time.
 */
#include "services/ads_manager.h"

#include "engine/core/engine.h"
#include "services/analytics_manager.h"
#include "services/gdpr_manager.h"
#include "services/pd_data_manager.h"
#include "services/pd_manager.h"
#include "services/sound_manager.h"

namespace Pendra::GameUtils {

namespace {

constexpr const char* AD_RESPONSE = "amazon_ad_response";
constexpr const char* AD_ERROR = "amazon_ad_error";
constexpr float LOADER_TURN_SPEED = -270.0f;  // degrees per second

// The static defaults outlive the call, so the returned reference stays valid when there is no
// facade.
const PDConfig& Config() {
    static const PDConfig defaults;
    const PDManager* facade = PDManager::Get();
    return facade ? facade->pdConfig : defaults;
}

// Null when the facade or its sound manager is missing; callers look it up at each use and test
// the result.
SoundManager* Sound() {
    PDManager* facade = PDManager::Get();
    return facade && facade->soundManager ? facade->soundManager.get() : nullptr;
}

AnalyticsManager* Analytics() {
    PDManager* facade = PDManager::Get();
    return facade && facade->analyticsManager ? facade->analyticsManager.get() : nullptr;
}

PDDataManager* Data() {
    PDManager* facade = PDManager::Get();
    return facade && facade->dataManager ? facade->dataManager.get() : nullptr;
}

// The country is passed in because it comes from the SDK configuration, while the other fields
// come from the ad's own AdInfo.
AdRecord RecordOf(const AdInfo& info, const std::string& countryCode) {
    return AdRecord{info.revenue,       countryCode, info.networkName, info.networkPlacement, info.adUnitIdentifier,
                    info.creativeIdentifier};
}

}  // namespace

void AdsManager::Traced(AdFormat format, const char* event) const {
    engine::Trace::Emit("ad", [&] { return engine::TraceFields{{"format", AdFormatName(format)}, {"event", event}}; });
}

// A manager outside a live facade does nothing here. Otherwise registration comes before the
// checks, so the facade has an ads manager even when advertising stays off; the isEnable flags
// then remain false and show requests are refused, with their continuations run at once.
void AdsManager::Awake() {
    PDManager* facade = OwnFacade();
    if (!facade) return;
    facade->adsManager = engine::Ref<AdsManager>(this);
    engine::SetActive(iBanner, false);
    engine::SetActive(iInterstitial, false);
    // A network assigned beforehand is kept; the children are searched only when there is none.
    if (!network) network = engine::Ref<LocalAdNetwork>(GetComponentInChildren<LocalAdNetwork>(true));
    const PDConfig& config = facade->pdConfig;
    // One configured ad unit is enough to go on, since each Initialize method skips its own format
    // when its unit is empty.
    if (config.AndroidInterstitial.empty() && config.AndroidRewarded.empty() && config.AndroidBanner.empty()) {
        engine::Log::Warning("[Ads] not init");
        return;
    }
    if (!network) {
        engine::Log::Error("[Ads] the facade has no ad network; advertising is off");
        return;
    }
    InitializeSdk();
}

void AdsManager::InitializeSdk() {
    const PDConfig& config = Config();
    network->config = config.localAdNetwork;
    // The header-bidding partner of the first loads is the network's own
    // pre-request; nothing to set up beyond its identifier.
    if (!_subscribed) {
        // Keeps a repeated call from adding a second listener, which would run OnSdkInitialized
        // twice for one event.
        _subscribed = true;
        // The listener holds a Ref and tests it, because the network may raise the event after
        // this manager is gone.
        const engine::Ref<AdsManager> self(this);
        network->OnSdkInitializedEvent.AddListener([self](const SdkConfiguration& configuration) {
            if (self) self->OnSdkInitialized(configuration);
        });
    }
    network->SetSdkKey(config.SDK_KEY);
    network->SetUserId(config.deviceKey);
    network->SetVerboseLogging(config.HasLog(PDLogCategories::ApplovinMax));
    // Comes last, so that the listener, key, user id and logging are in place before the SDK
    // starts.
    network->InitializeSdk();
}

// The order matters. The configuration is stored first because its country code goes into ad
// records and revenue keys. Consent reaches the network before the first load request. The kept
// revenues are read before any listener is added, as ReportRevenue writes the whole map back and
// would otherwise replace the stored amounts with a nearly empty one.
void AdsManager::OnSdkInitialized(const SdkConfiguration& configuration) {
    sdkConfiguration = configuration;
    if (PDManager* facade = PDManager::Get(); facade && facade->mmpManager) facade->mmpManager->StartService();
    // DisplayGDPR reads this flag to choose between the consent dialog and the plain privacy page.
    if (configuration.consentDialogState == 1) hasDataPrivacy = true;
    ApplyConsent();
    if (PDDataManager* data = Data()) tooSmallRevenues = data->GetVessenRevenue();
    InitializeBanner();
    InitializeInterstitial();
    InitializeRewarded();
    _initialized = true;
}

// Runs at SDK start and again from the consent dialog's callback, so a changed choice reaches the
// network in the same run. Without a data manager, consent is passed as true.
void AdsManager::ApplyConsent() {
    if (!network) return;
    const PDDataManager* data = Data();
    network->SetHasUserConsent(data ? data->GetGdprAds() : true);
    network->SetIsAgeRestrictedUser(false);
}

// Zero is a valid override and means no wait; a negative one, such as the default -1, falls back
// to the configured interval.
float AdsManager::GetInterstitialDelay() const {
    return delayInterstitialOverride >= 0.0f ? delayInterstitialOverride : Config().InterstitialInterval;
}

// Must be paired with TimeScaleOn. A second call in between would store the frozen 0 as the scale
// to return to, and the game would stay frozen.
void AdsManager::TimeScaleOff() {
    engine::Clock& clock = gameObject().world().clock();
    onDisplayTimeScale = clock.timeScale();
    clock.SetTimeScale(0.0f);
}

void AdsManager::TimeScaleOn() { gameObject().world().clock().SetTimeScale(onDisplayTimeScale); }

void AdsManager::Update() {
    // The interval runs in real time, on through the frozen time of an ad.
    const float unscaled = gameObject().world().clock().unscaledDeltaTime();
    if (delayInterstitial > 0.0f) delayInterstitial -= unscaled;
    // WouldActNow reports false, so the wait must be announced here. With 30 s left and a frame of
    // 0.5 s, 29.5 s remain and that is the time passed on.
    if (delayInterstitial > 0.0f) gameObject().world().WakeWithin(delayInterstitial);
    if (iLoader && iLoader->activeInHierarchy()) {
        // Unscaled time keeps the spinner turning while game time is frozen; a frame of 0.1 s
        // turns it by -27 degrees.
        iLoader->transform().Rotate(glm::vec3(0.0f, 0.0f, LOADER_TURN_SPEED * unscaled));
    }
}

// ---- header bidding ----

void AdsManager::LoadWithHeaderBidding(AdFormat format, const std::string& slot, bool& firstLoad) {
    // Any format but Interstitial gets the rewarded unit. Banners do not come through here;
    // InitializeBanner makes their pre-request.
    const std::string unit = format == AdFormat::Interstitial ? Config().AndroidInterstitial : Config().AndroidRewarded;
    const bool preRequest = firstLoad && !slot.empty();
    // This is the caller's member flag. It is cleared whichever way the load goes, so at most the
    // first load of a format makes a pre-request and reloads go straight to LoadAd.
    firstLoad = false;
    if (!preRequest) {
        network->LoadAd(format, unit);
        return;
    }
    const engine::Ref<AdsManager> self(this);
    // The format and unit are captured by value because the answer may come after this method has
    // returned. A failed pre-request still leads to LoadAd, only with its payload under the error
    // key.
    network->PreRequest(format, slot, 320, 480, [self, format, unit](bool success, const std::string& payload) {
        if (!self || !self->network) return;
        self->network->SetLocalExtraParameter(format, success ? AD_RESPONSE : AD_ERROR, payload);
        self->network->LoadAd(format, unit);
    });
}

// ---- interstitial ----

void AdsManager::InitializeInterstitial() {
    if (Config().AndroidInterstitial.empty()) return;
    // Must be set before LoadInterstitial, which returns early without it.
    isEnableInterstitial = true;
    // The interval starts full, so an unforced interstitial has to wait it out once after the SDK
    // starts.
    delayInterstitial = GetInterstitialDelay();
    // Subscribing before the first load lets the listeners hear how that load ends.
    SubscribeInterstitial();
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    if (!network || !isEnableInterstitial) return;
    LoadWithHeaderBidding(AdFormat::Interstitial, Config().AmazonAndroidInterstitial, isInterstitialFirstLoad);
}

void AdsManager::SubscribeInterstitial() {
    const engine::Ref<AdsManager> self(this);
    AdFormatEvents& events = network->Events(AdFormat::Interstitial);
    events.OnAdDisplayedEvent.AddListener([self](const AdInfo&) {
        if (!self) return;
        self->interstitialVisible = true;
        // Time freezes on the displayed event, not on the request, so an ad that is only pending
        // leaves the game clock alone.
        self->TimeScaleOff();
        if (AnalyticsManager* analytics = Analytics()) analytics->ReportImpression("interstitial");
        if (PDDataManager* data = Data()) data->IncrementInterstitialsNb();
        self->Traced(AdFormat::Interstitial, "displayed");
    });
    events.OnAdHiddenEvent.AddListener([self](const AdInfo&) {
        if (!self) return;
        self->interstitialVisible = false;
        self->TimeScaleOn();
        // Requested before the continuation runs, so the next ad is already on its way when the
        // game goes on.
        self->LoadInterstitial();
        if (SoundManager* sound = Sound()) sound->UnPauseMusic();
        engine::SetActive(self->iInterstitial, false);
        // The interval restarts before the continuation runs, so a
        // continuation that asks for another interstitial is refused.
        self->delayInterstitial = self->GetInterstitialDelay();
        self->Traced(AdFormat::Interstitial, "hidden");
        // The member is emptied before the call. A request made inside the continuation then does
        // not meet its own leftover in ShowInterstitial, and no later event can run it again.
        if (auto action = std::exchange(self->aInterstitial, nullptr)) action();
    });
    events.OnAdLoadFailedEvent.AddListener([self](const std::string&, const AdErrorInfo&) {
        // A failed load is tried again after RELOAD_DELAY, 2 seconds, and again after each further
        // failure.
        if (self) self->InvokeAfter(RELOAD_DELAY, [self] {
            if (self) self->LoadInterstitial();
        });
    });
    // The time scale and the visible flag are not touched here, as the displayed event is what
    // changes them. The interval is not restarted either: no ad was seen, so a wait that had run
    // out stays run out.
    events.OnAdDisplayFailedEvent.AddListener([self](const AdInfo&, const AdErrorInfo&) {
        if (!self) return;
        self->LoadInterstitial();
        // The game's flow waits on the continuation: it runs as after a shown
        // ad, with the music back.
        if (SoundManager* sound = Sound()) sound->UnPauseMusic();
        engine::SetActive(self->iInterstitial, false);
        self->Traced(AdFormat::Interstitial, "failed");
        if (auto action = std::exchange(self->aInterstitial, nullptr)) action();
    });
    events.OnAdClickedEvent.AddListener([](const AdInfo&) {
        if (AnalyticsManager* analytics = Analytics()) analytics->ReportClick("interstitial");
    });
    // The ad record keeps each payment as it came, while ReportRevenue may hold a small amount
    // back.
    events.OnAdRevenuePaidEvent.AddListener([self](const AdInfo& info) {
        if (!self) return;
        if (AnalyticsManager* analytics = Analytics()) {
            analytics->AddAdRecord("interstitial", RecordOf(info, self->sdkConfiguration.countryCode));
        }
        self->ReportRevenue(info);
    });
}

// Force skips only the interval. The opened gate, the rate box and a loaded ad are required either
// way.
bool AdsManager::IsInterstitial(bool force) const {
    return canDisplayInterstitial && isEnableInterstitial && (delayInterstitial <= 0.0f || force) && !rateBoxShowing &&
           network && network->IsAdReady(AdFormat::Interstitial, Config().AndroidInterstitial);
}

// Returns true only when an ad was started or scheduled. On false the continuation has either run
// already, because no ad could be shown, or been dropped, because another ad is up; callers must
// not run it themselves.
bool AdsManager::ShowInterstitial(std::function<void()> action, float delai, bool force) {
    Traced(AdFormat::Interstitial, "requested");
    if (aInterstitial || IsFullScreenAdShowing()) {
        // A second press while an ad is on its way: the first press's
        // continuation will run, this one would run it twice.
        Traced(AdFormat::Interstitial, "refused");
        engine::Log::Info("[Ads] an interstitial was asked for while another ad is up; ignored");
        return false;
    }
    if (!IsInterstitial(force)) {
        // The first request of a run is always refused; it opens the gate.
        canDisplayInterstitial = true;
        Traced(AdFormat::Interstitial, "refused");
        if (action) action();
        return false;
    }
    // A delay of -1 leaves the overlay off and shows the ad in this call; 0 turns the overlay on
    // and also shows at once; 1.5 turns it on and shows the ad 1.5 seconds later.
    engine::SetActive(iInterstitial, delai >= 0.0f);
    if (SoundManager* sound = Sound()) sound->PauseMusic();
    // Stored before the ad is shown, so an event raised during ShowAd finds it. It also marks the
    // request as pending for the check at the top.
    aInterstitial = std::move(action);
    if (delai <= 0.0f) {
        ShowInterstitialNow();
    } else {
        InvokeAfter(delai, [this] { ShowInterstitialNow(); });
    }
    return true;
}

void AdsManager::ShowInterstitialNow() {
    if (network) network->ShowAd(AdFormat::Interstitial, Config().AndroidInterstitial);
}

// ---- rewarded ----

void AdsManager::InitializeRewarded() {
    // With no unit isEnableRewarded stays false, and IsRewardBasedVideo then answers false for the
    // whole run.
    if (Config().AndroidRewarded.empty()) return;
    isEnableRewarded = true;
    SubscribeRewarded();
    LoadRewarded();
}

void AdsManager::LoadRewarded() {
    if (!network || !isEnableRewarded) return;
    LoadWithHeaderBidding(AdFormat::Rewarded, Config().AmazonAndroidRewarded, isRewardedFirstLoad);
}

void AdsManager::SubscribeRewarded() {
    const engine::Ref<AdsManager> self(this);
    AdFormatEvents& events = network->Events(AdFormat::Rewarded);
    events.OnAdDisplayedEvent.AddListener([self](const AdInfo&) {
        if (!self) return;
        self->rewardedVisible = true;
        self->TimeScaleOff();
        if (AnalyticsManager* analytics = Analytics()) analytics->ReportImpression("rewarded");
        if (PDDataManager* data = Data()) data->IncrementRewardedsNb();
        self->Traced(AdFormat::Rewarded, "displayed");
    });
    // The reward is only noted here; the caller learns of it when the ad is hidden, once time and
    // music are back.
    events.OnAdReceivedRewardEvent.AddListener([self](const AdInfo&) {
        if (!self) return;
        self->finishRewarded = true;
        self->Traced(AdFormat::Rewarded, "reward");
    });
    events.OnAdHiddenEvent.AddListener([self](const AdInfo&) {
        if (!self) return;
        self->rewardedVisible = false;
        self->TimeScaleOn();
        self->LoadRewarded();
        if (SoundManager* sound = Sound()) sound->UnPauseMusic();
        self->Traced(AdFormat::Rewarded, "hidden");
        // Still false when the ad was closed without a reward event, since ShowRewarded clears the
        // flag before each ad.
        const bool rewarded = self->finishRewarded;
        if (auto action = std::exchange(self->aRewarded, nullptr)) action(rewarded);
        // The continuation is the game's code and may have destroyed this manager, so self is
        // tested again.
        if (!self) return;
        if (Config().rewardedResetDelay ||
            self->rewardedResetDelayOverride == RewardedResetDelayOverride::True) {
            // A watched rewarded ad can also restart the interstitial interval, so that an
            // interstitial does not follow right after it.
            self->delayInterstitial = self->GetInterstitialDelay();
        }
    });
    events.OnAdLoadFailedEvent.AddListener([self](const std::string&, const AdErrorInfo&) {
        if (self) self->InvokeAfter(RELOAD_DELAY, [self] {
            if (self) self->LoadRewarded();
        });
    });
    events.OnAdDisplayFailedEvent.AddListener([self](const AdInfo&, const AdErrorInfo&) {
        if (!self) return;
        self->LoadRewarded();
        if (SoundManager* sound = Sound()) sound->UnPauseMusic();
        self->Traced(AdFormat::Rewarded, "failed");
        // An ad that could not be displayed earns nothing, so the answer is false whatever
        // finishRewarded holds.
        if (auto action = std::exchange(self->aRewarded, nullptr)) action(false);
    });
    events.OnAdClickedEvent.AddListener([](const AdInfo&) {
        if (AnalyticsManager* analytics = Analytics()) analytics->ReportClick("rewarded");
    });
    events.OnAdRevenuePaidEvent.AddListener([self](const AdInfo& info) {
        if (!self) return;
        if (AnalyticsManager* analytics = Analytics()) {
            analytics->AddAdRecord("rewarded", RecordOf(info, self->sdkConfiguration.countryCode));
        }
        self->ReportRevenue(info);
    });
}

bool AdsManager::IsRewardBasedVideo() const {
    return isEnableRewarded && network && network->IsAdReady(AdFormat::Rewarded, Config().AndroidRewarded);
}

// Unlike ShowInterstitial, each refusal answers the new caller with false, even while another ad
// is up. A non-empty action is therefore called at once on refusal and otherwise from the hidden
// or failed event.
bool AdsManager::ShowRewarded(std::function<void(bool)> action) {
    Traced(AdFormat::Rewarded, "requested");
    if (aRewarded || IsFullScreenAdShowing()) {
        // One ad at a time: the one on its way keeps its own continuation.
        Traced(AdFormat::Rewarded, "refused");
        if (action) action(false);
        return false;
    }
    if (!IsRewardBasedVideo()) {
        Traced(AdFormat::Rewarded, "refused");
        // Run once and forget it, so no later event can call it a second time.
        aRewarded = nullptr;
        if (action) action(false);
        return false;
    }
    aRewarded = std::move(action);
    if (SoundManager* sound = Sound()) sound->PauseMusic();
    // Cleared before showing, or a reward from the previous ad would count for this one.
    finishRewarded = false;
    network->ShowAd(AdFormat::Rewarded, Config().AndroidRewarded);
    return true;
}

bool AdsManager::IsInterstitialOrRewardedVisible() const { return interstitialVisible || rewardedVisible; }

bool AdsManager::IsFullScreenAdShowing() const {
    if (IsInterstitialOrRewardedVisible()) return true;
    if (network && network->IsShowing()) return true;
    // The overlay counts as an ad: during a delayed interstitial nothing is visible on the network
    // yet, but a second request must already be refused.
    return iInterstitial && iInterstitial->activeSelf();
}

// ---- banner ----

void AdsManager::InitializeBanner() {
    const PDConfig& config = Config();
    if (config.AndroidBanner.empty()) return;
    // HideBanner only logs a warning until this is set, so it comes before the display on init
    // below.
    isEnableBanner = true;
    SubscribeBanner();
    if (!config.AmazonAndroidBanner.empty()) {
        const engine::Ref<AdsManager> self(this);
        network->PreRequest(AdFormat::Banner, config.AmazonAndroidBanner, 320, 50,
                            [self](bool success, const std::string& payload) {
                                if (!self || !self->network) return;
                                self->network->SetLocalExtraParameter(AdFormat::Banner,
                                                                      success ? AD_RESPONSE : AD_ERROR, payload);
                                // The banner is created whether or not the pre-request succeeded;
                                // only the parameter key differs.
                                self->CreateBanner();
                            });
    } else {
        CreateBanner();
    }
    if (config.BannerDisplayOnInit) HideBanner(false);
}

void AdsManager::CreateBanner() {
    if (network) network->CreateBanner(Config().AndroidBanner, LocalAdNetwork::BANNER_PLACEMENT);
}

void AdsManager::SubscribeBanner() {
    const engine::Ref<AdsManager> self(this);
    AdFormatEvents& events = network->Events(AdFormat::Banner);
    events.OnAdClickedEvent.AddListener([](const AdInfo&) {
        if (AnalyticsManager* analytics = Analytics()) analytics->ReportClick("banner");
    });
    // A banner has no displayed event here, so each load is counted as its impression.
    events.OnAdLoadedEvent.AddListener([](const AdInfo&) {
        if (AnalyticsManager* analytics = Analytics()) analytics->ReportImpression("banner");
    });
    events.OnAdRevenuePaidEvent.AddListener([self](const AdInfo& info) {
        if (!self) return;
        if (AnalyticsManager* analytics = Analytics()) {
            analytics->AddAdRecord("banner", RecordOf(info, self->sdkConfiguration.countryCode));
        }
        self->ReportRevenue(info);
    });
}

void AdsManager::HideBanner(bool hide) {
    if (!isEnableBanner) {
        engine::Log::Warning("[Ads] not init");
        return;
    }
    // Remembered so that DisplayGDPR can tell whether a banner must be brought back after the
    // dialog.
    bannerHide = hide;
    if (network) {
        if (hide) {
            network->HideBanner();
        } else {
            network->ShowBanner();
        }
    }
    engine::SetActive(iBanner, !hide);
}

// ---- revenue ----

void AdsManager::ReportRevenue(const AdInfo& info) {
    const std::string format = AdFormatName(info.format);
    const std::string key = format + info.networkName + sdkConfiguration.countryCode;
    double value = info.revenue;
    if (const auto kept = tooSmallRevenues.find(key); kept != tooSmallRevenues.end()) value += kept->second;
    if (value >= MIN_REPORTED_REVENUE) {
        tooSmallRevenues.erase(key);
        if (AnalyticsManager* analytics = Analytics()) {
            analytics->LogEvent("ad_impression", {{"ad_platform", "AppLovin"},
                                                  {"ad_source", info.networkName},
                                                  {"ad_unit_name", info.adUnitIdentifier},
                                                  {"ad_format", format},
                                                  {"value", value},
                                                  {"currency", "USD"}});
        }
    } else {
        tooSmallRevenues[key] = value;
    }
    // Saved after either branch, so a reported sum also leaves the stored map and is not counted
    // again at the next launch.
    if (PDDataManager* data = Data()) data->SetVessenRevenue(tooSmallRevenues);
}

// ---- consent ----

void AdsManager::DisplayGDPR() {
    PDManager* facade = PDManager::Get();
    GdprManager* consent = facade && facade->gdprManager ? facade->gdprManager.get() : nullptr;
    if (!hasDataPrivacy || !consent) {
        if (consent) {
            consent->OpenPrivacyPage();
        } else {
            GdprManager::OpenAddress(Config().DATA_PRIVACY_URL);
        }
        return;
    }
    // Read before the banner is hidden, because HideBanner(true) changes bannerHide.
    const bool restoreBanner = isEnableBanner && !bannerHide;
    if (restoreBanner) HideBanner(true);
    const engine::Ref<AdsManager> self(this);
    consent->Show([self, restoreBanner] {
        if (!self) return;
        self->ApplyConsent();
        if (restoreBanner) {
            self->HideBanner(true);
            self->HideBanner(false);
        }
    });
}

void AdsManager::ShowMediationDebugger() {
    if (network) network->ShowMediationDebugger();
}

}  // namespace Pendra::GameUtils
