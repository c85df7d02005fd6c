/*
 * Acts as an ad network inside the game, with timers, random draws and house ads. LoadAd takes a
 * format's slot through loading to loaded or failed; ShowAd takes a loaded slot to showing, and
 * CloseAd returns it to idle. The ad on screen lives in _showing: Update runs its countdown and
 * EndCountdown grants the reward. Callers follow progress through each format's events. A slot's
 * new state is set before the event that reports it, so a listener may call back in, for instance
 * to load the next ad.
 */
#include "services/local_ad_network.h"

#include <cmath>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "services/pd_manager.h"
#include "services/services_ui.h"
#include "services/translated_text.h"

namespace Pendra::GameUtils {

namespace {

constexpr int OVERLAY_SORTING_ORDER = 30000;
// Higher than the overlay's order, so the debugger can be opened over a showing ad.
constexpr int DEBUGGER_SORTING_ORDER = 30010;
const glm::vec4 CLOSE_COLOR{0.85f, 0.25f, 0.25f, 1.0f};
const glm::vec4 CLOSE_LOCKED_COLOR{0.45f, 0.45f, 0.45f, 1.0f};

// Makes `text` follow the player's language.
void Translate(engine::Text& text, const std::string& key, std::vector<std::string> arguments = {}) {
    // An existing component is reused, so a text refreshed many times during a countdown keeps a
    // single one and only its key and arguments change.
    auto* translated = text.GetComponent<TranslatedText>();
    if (!translated) translated = &text.gameObject().AddComponent<TranslatedText>();
    translated->SetKey(key, std::move(arguments));
}

}  // namespace

const HouseGame& LocalAdNetwork::HouseGameFor(int impression) {
    constexpr int count = static_cast<int>(std::size(HOUSE_GAMES));
    // The remainder keeps the sign of a negative number in C++, so count is added and the
    // remainder taken again. With four games, 9 gives 1, and -1 gives (-1 + 4) % 4 = 3.
    return HOUSE_GAMES[((impression % count) + count) % count];
}

// These names also go into placements, creative identifiers and bids, so changing one changes the
// data that listeners receive. The last return answers for a value outside the enum.
const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Banner: return "banner";
    }
    return "interstitial";
}

const char* AdLoadStateName(AdLoadState state) {
    switch (state) {
        case AdLoadState::Disabled: return "disabled";
        case AdLoadState::Idle: return "idle";
        case AdLoadState::Loading: return "loading";
        case AdLoadState::Loaded: return "loaded";
        case AdLoadState::Failed: return "failed";
        case AdLoadState::Showing: return "showing";
    }
    return "idle";
}

LocalAdNetwork::Slot& LocalAdNetwork::SlotOf(AdFormat format) {
    // A format that is neither interstitial nor rewarded gets the banner's slot; Events chooses in
    // the same way.
    return format == AdFormat::Interstitial ? _interstitial : format == AdFormat::Rewarded ? _rewarded : _banner;
}
const LocalAdNetwork::Slot& LocalAdNetwork::SlotOf(AdFormat format) const {
    return format == AdFormat::Interstitial ? _interstitial : format == AdFormat::Rewarded ? _rewarded : _banner;
}

AdFormatEvents& LocalAdNetwork::Events(AdFormat format) {
    return format == AdFormat::Interstitial ? _interstitialEvents
           : format == AdFormat::Rewarded   ? _rewardedEvents
                                            : _bannerEvents;
}

AdLoadState LocalAdNetwork::State(AdFormat format) const { return SlotOf(format).state; }

// ---- initialisation ----

void LocalAdNetwork::SetSdkKey(const std::string& sdkKey) {
    // The key is an account secret: kept to tell that one is set, never shown.
    _hasSdkKey = !sdkKey.empty();
}

void LocalAdNetwork::InitializeSdk() {
    // Repeated calls are ignored both during the wait and after it, so the initialised event is
    // sent once.
    if (_initialized || _initializing) return;
    _initializing = true;
    if (!_hasSdkKey) engine::Log::Warning("[Ads] the ad network has no account key; it serves house ads only");
    InvokeAfter(
        config.loadLatency,
        [this] {
            _initializing = false;
            _initialized = true;
            // The seed comes from the engine's shared generator. After that the network draws from
            // its own, so its failures and revenues do not use up numbers of the shared one.
            _random.SetSeed(static_cast<std::uint32_t>(engine::Random::Range(0, 0x7FFFFFFF)));
            if (_verbose) engine::Log::Info("[Ads] ad network initialised");
            OnSdkInitializedEvent.Invoke(SdkConfiguration{config.countryCode, consentDialogApplies ? 1 : 0});
        },
        true);
}

// ---- loading ----

bool LocalAdNetwork::DrawFailure(float rate) {
    // The two ends are settled without a draw, so a rate of 0 never fails and a rate of 1 always
    // does. In between, 0.25 fails when the drawn value is below 0.25.
    if (rate <= 0.0f) return false;
    if (rate >= 1.0f) return true;
    return _random.value() < rate;
}

double LocalAdNetwork::DrawRevenue() {
    // An empty or reversed range pays the minimum. Otherwise the draw is scaled into the range:
    // with 0.01 to 0.05, a draw of 0.5 pays 0.03.
    if (config.revenueMax <= config.revenueMin) return config.revenueMin;
    return config.revenueMin + (config.revenueMax - config.revenueMin) * static_cast<double>(_random.value());
}

AdInfo LocalAdNetwork::MakeInfo(AdFormat format, const std::string& adUnitIdentifier) const {
    AdInfo info;
    info.format = format;
    info.adUnitIdentifier = adUnitIdentifier;
    info.networkName = config.networkName;
    info.networkPlacement = format == AdFormat::Banner ? BANNER_PLACEMENT : std::string(AdFormatName(format));
    // The number is the current impression count, which ShowAd raises. An ad loaded at count 2 is
    // reported as "house-rewarded-2" and, if it is the next one shown, as "house-rewarded-3" on
    // display.
    info.creativeIdentifier = std::string("house-") + AdFormatName(format) + "-" + std::to_string(_impressions);
    return info;
}

void LocalAdNetwork::LoadAd(AdFormat format, const std::string& adUnitIdentifier) {
    Slot& slot = SlotOf(format);
    // An empty identifier switches the format off. A later call with a real one can still load,
    // because Disabled is not among the states that return early below.
    if (adUnitIdentifier.empty()) {
        slot.state = AdLoadState::Disabled;
        return;
    }
    slot.adUnitIdentifier = adUnitIdentifier;
    // A load under way, a waiting ad or a showing one is left alone, so repeated calls neither
    // start a second timer nor raise the load count. A failed or idle slot starts afresh.
    if (slot.state == AdLoadState::Loading || slot.state == AdLoadState::Loaded || slot.state == AdLoadState::Showing) {
        return;
    }
    slot.state = AdLoadState::Loading;
    ++slot.loads;
    InvokeAfter(
        config.loadLatency,
        [this, format] {
            Slot& loading = SlotOf(format);
            // The slot may have been disabled during the wait; the result is then dropped without
            // an event.
            if (loading.state != AdLoadState::Loading) return;
            if (DrawFailure(config.failureRate)) {
                // A failed load is not retried here; the slot stays failed until LoadAd is called
                // again.
                loading.state = AdLoadState::Failed;
                RefreshDebugger();
                Events(format).OnAdLoadFailedEvent.Invoke(loading.adUnitIdentifier, AdErrorInfo{204, "no fill"});
                return;
            }
            loading.state = AdLoadState::Loaded;
            RefreshDebugger();
            const AdInfo info = MakeInfo(format, loading.adUnitIdentifier);
            Events(format).OnAdLoadedEvent.Invoke(info);
            // A banner earns as it is shown; its load stands for its first view.
            if (format == AdFormat::Banner) PayRevenue(info);
        },
        true);
    RefreshDebugger();
}

bool LocalAdNetwork::IsAdReady(AdFormat format, const std::string& adUnitIdentifier) const {
    const Slot& slot = SlotOf(format);
    // The identifier must match too, so an ad loaded for one unit is not offered for another.
    return slot.state == AdLoadState::Loaded && slot.adUnitIdentifier == adUnitIdentifier;
}

void LocalAdNetwork::SetLocalExtraParameter(AdFormat format, const std::string& key, const std::string& value) {
    SlotOf(format).extras[key] = value;
}

std::string LocalAdNetwork::LocalExtraParameter(AdFormat format, const std::string& key) const {
    const auto& extras = SlotOf(format).extras;
    const auto found = extras.find(key);
    return found == extras.end() ? std::string() : found->second;
}

void LocalAdNetwork::PreRequest(AdFormat format, const std::string& slot, int width, int height,
                                std::function<void(bool, const std::string&)> done) {
    // The answer is a made-up bid that always succeeds, such as "bid:banner:home:320x50" for slot
    // "home". It arrives after the load delay, not during the call, and touches no slot state.
    InvokeAfter(
        config.loadLatency,
        [format, slot, width, height, done = std::move(done)] {
            if (done) {
                done(true, std::string("bid:") + AdFormatName(format) + ":" + slot + ":" + std::to_string(width) + "x" +
                               std::to_string(height));
            }
        },
        true);
}

void LocalAdNetwork::PayRevenue(const AdInfo& info) {
    // The amount goes into a copy made for this event, so the info kept in _showing stays as it
    // was.
    AdInfo paid = info;
    paid.revenue = DrawRevenue();
    Events(info.format).OnAdRevenuePaidEvent.Invoke(paid);
}

// ---- showing ----

void LocalAdNetwork::ShowAd(AdFormat format, const std::string& adUnitIdentifier) {
    Slot& slot = SlotOf(format);
    const AdInfo info = MakeInfo(format, adUnitIdentifier);
    // One ad shows at a time. This refusal leaves the slot as it is, so an ad that is loaded stays
    // ready for a later try.
    if (_showing || !IsAdReady(format, adUnitIdentifier)) {
        Events(format).OnAdDisplayFailedEvent.Invoke(info, AdErrorInfo{-23, "no ad ready to show"});
        return;
    }
    if (DrawFailure(config.displayFailureRate)) {
        // Unlike the refusal above, a failed display uses the ad up: the slot must be loaded again
        // before the next try.
        slot.state = AdLoadState::Idle;
        RefreshDebugger();
        Events(format).OnAdDisplayFailedEvent.Invoke(info, AdErrorInfo{-5201, "the ad could not be shown"});
        return;
    }
    ++_impressions;
    slot.state = AdLoadState::Showing;
    Showing showing;
    // Made again because the impression count has just gone up, and the creative identifier
    // contains it.
    showing.info = MakeInfo(format, adUnitIdentifier);
    showing.countdown = format == AdFormat::Rewarded ? config.rewardedLength : config.interstitialLength;
    // Must be set before BuildOverlay, which returns without building anything when no ad is
    // showing.
    _showing = showing;
    BuildOverlay();
    RefreshDebugger();
    Events(format).OnAdDisplayedEvent.Invoke(_showing->info);
    // A listener of the displayed event may have closed the ad already, so _showing is tested
    // again before it is read.
    if (_showing) PayRevenue(_showing->info);
    // A zero-length ad has nothing to wait for.
    if (_showing && _showing->countdown <= 0.0f) EndCountdown();
}

float LocalAdNetwork::CountdownLeft() const { return _showing ? std::max(0.0f, _showing->countdown) : 0.0f; }

bool LocalAdNetwork::CanClose() const {
    if (!_showing) return false;
    // A rewarded ad may be left at any time (without its reward); an
    // interstitial only once its countdown is over.
    return _showing->info.format == AdFormat::Rewarded || _showing->countdown <= 0.0f;
}

void LocalAdNetwork::Update() {
    ForgetShownPicture();
    // Once the countdown is over there is nothing left to advance; the ad stays up until CloseAd.
    if (!_showing || _showing->countdown <= 0.0f) return;
    // Game time stands still while the ad shows; the countdown is real time.
    _showing->countdown -= gameObject().world().clock().unscaledDeltaTime();
    if (_showing->countdown <= 0.0f) {
        EndCountdown();
    } else {
        RefreshOverlay();
        gameObject().world().WakeWithin(_showing->countdown);
    }
}

void LocalAdNetwork::EndCountdown() {
    if (!_showing) return;
    _showing->countdown = 0.0f;
    if (_showing->info.format == AdFormat::Rewarded && !_showing->rewardGranted) {
        // Marked before the event goes out, so a listener that calls FinishAd cannot earn the
        // reward twice. The info is copied because a listener may also close the ad, which clears
        // _showing.
        _showing->rewardGranted = true;
        const AdInfo info = _showing->info;
        Events(AdFormat::Rewarded).OnAdReceivedRewardEvent.Invoke(info);
    }
    // Does nothing if the reward listener has closed the ad.
    RefreshOverlay();
}

void LocalAdNetwork::CloseAd() {
    // Also covers the case of no ad showing, so the read of _showing below is valid.
    if (!CanClose()) return;
    // Copied before the reset, since the hidden event still needs it. By then the slot is idle and
    // the overlay gone, so a listener can load another ad straight away.
    const AdInfo info = _showing->info;
    _showing.reset();
    SlotOf(info.format).state = AdLoadState::Idle;
    DestroyOverlay();
    RefreshDebugger();
    Events(info.format).OnAdHiddenEvent.Invoke(info);
}

void LocalAdNetwork::ClickAd() {
    // A click is only reported; the ad stays on screen and its countdown goes on.
    if (!_showing) return;
    const AdInfo info = _showing->info;
    Events(info.format).OnAdClickedEvent.Invoke(info);
}

void LocalAdNetwork::FinishAd() {
    if (_showing) EndCountdown();
}

void LocalAdNetwork::FinishAndCloseAd() {
    // Ending the countdown first lets an interstitial pass CanClose and grants a rewarded ad its
    // reward before it is hidden. If a reward listener closes the ad itself, CloseAd finds nothing
    // and returns.
    FinishAd();
    CloseAd();
}

// ---- banner ----

void LocalAdNetwork::CreateBanner(const std::string& adUnitIdentifier, const std::string&) {
    // A banner takes the same loading path as the other formats; the second argument is not used.
    LoadAd(AdFormat::Banner, adUnitIdentifier);
}

void LocalAdNetwork::ShowBanner() {
    // Showing sets a flag that the debugger prints; it neither loads a banner nor changes the
    // slot's state.
    _bannerShown = true;
    RefreshDebugger();
}

void LocalAdNetwork::HideBanner() {
    _bannerShown = false;
    RefreshDebugger();
}

// ---- the overlay ----

void LocalAdNetwork::BuildOverlay() {
    // Clears a leftover overlay first, so _overlay refers to the only one.
    DestroyOverlay();
    if (!_showing) return;
    using namespace ServicesUi;
    engine::SceneObject& root = TopCanvas("LocalAdOverlay", OVERLAY_SORTING_ORDER, {0.07f, 0.09f, 0.16f, 0.97f});
    _overlay = engine::Ref<engine::SceneObject>(root);
    const bool rewarded = _showing->info.format == AdFormat::Rewarded;

    // ShowAd raises the count before building, so successive ads take successive games from the
    // list and start over at its end.
    const HouseGame& house = HouseGameFor(_impressions);
    // The tag line keeps clear of the close button in the top right corner.
    Translate(Label(root, "Sponsored", "", {0.0f, 820.0f}, {700.0f, 60.0f}, 40, {0.8f, 0.8f, 0.8f, 1.0f}),
              rewarded ? WATCH_KEY : AD_KEY);
    Label(root, "Title", house.title, {0.0f, 620.0f}, {1000.0f, 200.0f}, 96, {1.0f, 0.85f, 0.3f, 1.0f});
    if (const PDManager* facade = PDManager::Get(); facade && facade->resources) {
        if (auto picture = facade->resources->Load<engine::Sprite>(house.picture)) {
            auto& image = Panel(root, "Picture", {0.0f, 80.0f}, {700.0f, 700.0f}, glm::vec4(1.0f));
            // The name and the sprite are remembered so that ForgetShownPicture can later release
            // the cached picture and tell whether something else still uses it.
            _shownPicture = house.picture;
            _shownSprite = picture;
            image.sprite = std::move(picture);
            image.preserveAspect = true;
            image.raycastTarget = false;
        } else {
            engine::Log::Error(std::string("[Ads] no picture ") + house.picture + " for the house ad");
        }
    }
    Translate(Label(root, "Pitch", "", {0.0f, -400.0f}, {960.0f, 160.0f}, 48), house.pitchKey);
    Label(root, "Countdown", "", {0.0f, -600.0f}, {1000.0f, 80.0f}, 52, {1.0f, 1.0f, 1.0f, 1.0f});

    const engine::Ref<LocalAdNetwork> self(this);
    engine::Button& play = LabelButton(root, "Play", "", {0.0f, -760.0f}, {560.0f, 130.0f},
                                       {0.2f, 0.65f, 0.3f, 1.0f});
    if (engine::Text* label = ButtonLabel(play)) Translate(*label, PLAY_KEY);
    play.onClick.AddListener([self] {
        if (self) self->ClickAd();
    });
    engine::Button& close = LabelButton(root, "Close", "X", {440.0f, 860.0f}, {120.0f, 120.0f}, CLOSE_COLOR);
    close.onClick.AddListener([self] {
        if (self) self->CloseAd();
    });
    // Fills in the countdown line and sets the close button, which were created above in a neutral
    // state.
    RefreshOverlay();
}

void LocalAdNetwork::RefreshOverlay() {
    if (!_overlay || !_showing) return;
    engine::SceneObject& root = *_overlay;
    // With 4.0005 seconds left the margin gives ceil(3.9995) = 4, not 5; with 0.4 left the result
    // is 1.
    const float left = CountdownLeft();
    // Whole seconds left, counted up so the last second reads 1; the small
    // margin keeps frame-step rounding from showing one second too many.
    const int seconds = static_cast<int>(std::ceil(left - 0.001f));
    const bool rewarded = _showing->info.format == AdFormat::Rewarded;
    if (engine::SceneObject* countdown = root.FindDescendant("Countdown")) {
        if (auto* text = countdown->GetComponent<engine::Text>()) {
            // The reward line comes first, so it replaces the countdown once the reward is
            // granted. A rewarded ad otherwise shows the time to its reward, and an interstitial
            // the time until it can be closed.
            if (rewarded && _showing->rewardGranted) {
                Translate(*text, REWARD_GRANTED_KEY);
            } else if (rewarded || left > 0.0f) {
                Translate(*text, rewarded ? REWARD_IN_KEY : CLOSE_IN_KEY, {std::to_string(seconds)});
            } else if (auto* translated = text->GetComponent<TranslatedText>()) {
                translated->SetKey("");
                // Cleared after SetKey, so whatever that call writes is removed and a finished
                // interstitial shows no countdown line.
                text->text.clear();
            }
        }
    }
    if (engine::SceneObject* closeObject = root.FindDescendant("Close")) {
        // The lock and the colour both follow CanClose, so a button that looks locked also ignores
        // clicks.
        if (auto* button = closeObject->GetComponent<engine::Button>()) button->interactable = CanClose();
        if (auto* image = closeObject->GetComponent<engine::ui::Image>()) {
            image->color = CanClose() ? CLOSE_COLOR : CLOSE_LOCKED_COLOR;
        }
    }
}

void LocalAdNetwork::DestroyOverlay() {
    if (_overlay) engine::Destroy(_overlay);
    _overlay.Reset();
}

// An ad shows now and then, a different game each time: its picture need not
// stay in memory in between. The closed overlay still holds it until the
// world frees it, at the end of a frame; the cache lets go after that, and
// keeps it while anything else holds it.
void LocalAdNetwork::ForgetShownPicture() {
    if (_shownPicture.empty() || _overlay) return;
    // _shownSprite is itself one owner, so a higher count means something else still holds the
    // sprite. Update calls this again, and the release is tried then.
    if (_shownSprite.use_count() > 1) return;
    if (const PDManager* facade = PDManager::Get(); facade && facade->resources) {
        // The sprite and its texture are cached under the same name but as different types, so
        // each is forgotten separately.
        facade->resources->Forget<engine::Sprite>(_shownPicture);
        facade->resources->Forget<engine::Texture>(_shownPicture);
    }
    _shownPicture.clear();
    _shownSprite.reset();
}

// ---- the debugger ----

void LocalAdNetwork::ShowMediationDebugger() {
    // Opening it again replaces the old screen, so two never lie on top of each other.
    HideMediationDebugger();
    using namespace ServicesUi;
    engine::SceneObject& root = TopCanvas("MediationDebugger", DEBUGGER_SORTING_ORDER, {0.05f, 0.05f, 0.05f, 0.95f});
    _debugger = engine::Ref<engine::SceneObject>(root);
    Label(root, "Title", "Ad network", {0.0f, 800.0f}, {1000.0f, 100.0f}, 72);
    Label(root, "Status", "", {0.0f, 560.0f}, {1000.0f, 100.0f}, 44);
    // These names must match the rows in RefreshDebugger, which finds the lines by them. The lines
    // sit 160 apart, at heights 360, 200 and 40.
    const char* names[] = {"Interstitial", "Rewarded", "Banner"};
    for (int i = 0; i < 3; ++i) {
        Label(root, names[i], "", {0.0f, 360.0f - 160.0f * static_cast<float>(i)}, {1000.0f, 140.0f}, 40);
    }
    const engine::Ref<LocalAdNetwork> self(this);
    engine::Button& close = LabelButton(root, "Close", "Close", {0.0f, -760.0f}, {480.0f, 130.0f}, CLOSE_COLOR);
    close.onClick.AddListener([self] {
        if (self) self->HideMediationDebugger();
    });
    RefreshDebugger();
}

void LocalAdNetwork::RefreshDebugger() {
    // Returns at once when the debugger is closed, so the loading and showing code can call this
    // after each change without checking.
    if (!_debugger) return;
    engine::SceneObject& root = *_debugger;
    if (auto* status = root.FindDescendant("Status")) {
        if (auto* text = status->GetComponent<engine::Text>()) {
            text->text = std::string(_initialized ? "initialised" : _initializing ? "initialising" : "not initialised") +
                         (_hasUserConsent ? ", personalised ads" : ", no personalised ads");
        }
    }
    const struct {
        const char* name;
        AdFormat format;
    } rows[] = {{"Interstitial", AdFormat::Interstitial}, {"Rewarded", AdFormat::Rewarded}, {"Banner", AdFormat::Banner}};
    for (const auto& row : rows) {
        auto* object = root.FindDescendant(row.name);
        auto* text = object ? object->GetComponent<engine::Text>() : nullptr;
        if (!text) continue;
        const Slot& slot = SlotOf(row.format);
        std::ostringstream line;
        line << row.name << ": " << AdLoadStateName(slot.state);
        // The identifier appears only once a load has been asked for with one.
        if (!slot.adUnitIdentifier.empty()) line << "  (" << slot.adUnitIdentifier << ")";
        line << "  loads " << slot.loads;
        if (row.format == AdFormat::Banner) line << (_bannerShown ? "  shown" : "  hidden");
        text->text = line.str();
    }
}

void LocalAdNetwork::HideMediationDebugger() {
    if (_debugger) engine::Destroy(_debugger);
    _debugger.Reset();
}

void LocalAdNetwork::OnDestroy() {
    // The overlay and the debugger are removed with the service that drives them, as their buttons
    // would do nothing without it.
    DestroyOverlay();
    HideMediationDebugger();
}

bool LocalAdNetwork::IsMediationDebuggerShown() const { return static_cast<bool>(_debugger); }

}  // namespace Pendra::GameUtils
