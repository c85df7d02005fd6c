/*
 * Keeps the player's counters, switches and consents as values under string keys, using the
 * getters and setters inherited from ADataManager. Nothing is cached here: each getter reads the
 * store and each increment reads, adds one and writes back. The counters for levels and ads then
 * pass their new value to CheckMmpEvent, which reports milestones through the managers held by the
 * PDManager facade. Awake has to run before GetDiffTimestamp means anything, since it stores the
 * starting time.
 */
#include "services/pd_data_manager.h"

#include <chrono>
#include <limits>

#include "engine/core/engine.h"
#include "services/analytics_manager.h"
#include "services/pd_manager.h"

namespace Pendra::GameUtils {

PDDataManager::PDDataManager() : ComponentT("", 1) {}

void PDDataManager::Awake() {
    ADataManager::Awake();
    if (PDManager* facade = LiveFacadeOf(*this)) facade->dataManager = engine::Ref<PDDataManager>(this);
    // The first-launch time is written once and never moved afterwards.
    if (!HasKey(TIMESTAMP)) SetInt(TIMESTAMP, GetTimestamp());
}

int PDDataManager::GetPlayerLaunchCount() const { return GetInt(PLAYER_LAUNCH_COUNT, 0); }
void PDDataManager::SetPlayerLaunchCount(int amount) { SetInt(PLAYER_LAUNCH_COUNT, amount); }
// The launch and game counters only count; unlike the level and ad counters below, they have no
// milestones.
void PDDataManager::IncrementPlayerLaunchCount() { SetPlayerLaunchCount(GetPlayerLaunchCount() + 1); }
int PDDataManager::GetPlayerGameCount() const { return GetInt(PLAYER_GAME_COUNT, 0); }
void PDDataManager::SetPlayerGameCount(int amount) { SetInt(PLAYER_GAME_COUNT, amount); }
void PDDataManager::IncrementPlayerGameCount() { SetPlayerGameCount(GetPlayerGameCount() + 1); }

int PDDataManager::GetLevelPlayed() const { return GetInt(LEVEL_PLAYED, 0); }
int PDDataManager::GetLevelWon() const { return GetInt(LEVEL_WON, 0); }

// Each new count is stored before its milestone is checked. If a win makes 5 played and 3 won, the
// milestones sent are 5_level_played, then 3_level_reached, and pd_level_finished follows whether
// the match was won or lost.
void PDDataManager::IncrementLevelPlayed(bool win) {
    const int played = GetLevelPlayed() + 1;
    SetInt(LEVEL_PLAYED, played);
    CheckMmpEvent(played, levelPlayedMilestones, "_level_played");
    if (win) {
        const int won = GetLevelWon() + 1;
        SetInt(LEVEL_WON, won);
        CheckMmpEvent(won, _levelsReachedMilestones, "_level_reached");
    }
    // The facade and its analytics manager are both optional; without them the counts are still
    // kept.
    if (PDManager* facade = PDManager::Get(); facade && facade->analyticsManager) {
        facade->analyticsManager->LogEvent("pd_level_finished");
    }
}

int PDDataManager::GetInterstitialsNb() const { return GetInt(INTERSTITIALS_NB, 0); }
void PDDataManager::IncrementInterstitialsNb() {
    const int n = GetInterstitialsNb() + 1;
    SetInt(INTERSTITIALS_NB, n);
    CheckMmpEvent(n, interstitialsWatchedMilestones, "_interstitials_watched");
}
int PDDataManager::GetRewardedsNb() const { return GetInt(REWARDEDS_NB, 0); }
void PDDataManager::IncrementRewardedsNb() {
    const int n = GetRewardedsNb() + 1;
    SetInt(REWARDEDS_NB, n);
    CheckMmpEvent(n, rewardedsWatchedMilestones, "_rewardeds_watched");
}

std::int32_t PDDataManager::GetTimestamp() const {
    std::int64_t seconds = 0;
    const engine::Devices& devices = engine::GetDevices();
    // The device clock comes first; the system clock is used only when no device clock is set.
    if (devices.clock) {
        seconds = devices.clock->UtcSeconds();
    } else {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        seconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 1000;
    }
    // Kept as a 32-bit count, as the stored first-launch time is.
    if (seconds > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    // Clamping avoids a wrapped value: past January 2038 the result stays at 2147483647 instead of
    // turning negative.
    if (seconds < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(seconds);
}

// With no stored first launch this subtracts 0 and returns the full time since 1970. It is
// negative if the clock now reads earlier than the stored time.
std::int32_t PDDataManager::GetDiffTimestamp() const { return GetTimestamp() - GetInt(TIMESTAMP, 0); }

bool PDDataManager::GetSwitch(const std::string& key, int defaultValue) const {
    return GetInt(key, defaultValue) == 1;
}
// Works from the value as GetSwitch reads it. An absent key with default 1 reads as on, so the
// first toggle stores 0; a stored 2 reads as off, so a toggle stores 1.
void PDDataManager::Toggle(const std::string& key, int defaultValue) {
    SetInt(key, GetSwitch(key, defaultValue) ? 0 : 1);
}

// Each getter must use the same default as its toggle below, or the first toggle of an unset
// switch could leave it looking unchanged.
bool PDDataManager::GetVibration() const { return GetSwitch(VIBRATION, DEFAULT_VIBRATION); }
bool PDDataManager::GetSoundEffect() const { return GetSwitch(SOUNDEFFECT, DEFAULT_SOUNDEFFECT); }
bool PDDataManager::GetSoundMusic() const { return GetSwitch(SOUNDMUSIC, DEFAULT_SOUNDMUSIC); }
void PDDataManager::SetVibration(bool enable) { SetInt(VIBRATION, enable ? 1 : 0); }
void PDDataManager::SetSoundEffect(bool enable) { SetInt(SOUNDEFFECT, enable ? 1 : 0); }
void PDDataManager::SetSoundMusic(bool enable) { SetInt(SOUNDMUSIC, enable ? 1 : 0); }
void PDDataManager::ToggleVibration() { Toggle(VIBRATION, DEFAULT_VIBRATION); }
void PDDataManager::ToggleSoundEffect() { Toggle(SOUNDEFFECT, DEFAULT_SOUNDEFFECT); }
void PDDataManager::ToggleSoundMusic() { Toggle(SOUNDMUSIC, DEFAULT_SOUNDMUSIC); }

std::string PDDataManager::GetLanguage() const { return GetString(LANGUAGE, DEFAULT_LANGUAGE); }
void PDDataManager::SetLanguage(const std::string& lang) { SetString(LANGUAGE, lang); }
// Tells a saved "EN" from the default that GetLanguage returns when nothing is saved.
bool PDDataManager::HasLanguage() const { return HasKey(LANGUAGE); }

// Both consents read as true until a choice is stored.
bool PDDataManager::GetGdprAds() const { return GetBool(GDPR_ADS, true); }
void PDDataManager::SetGdprAds(bool consent) { SetBool(GDPR_ADS, consent); }
bool PDDataManager::GetGdprAnalytics() const { return GetBool(GDPR_ANALYTICS, true); }
void PDDataManager::SetGdprAnalytics(bool analytics) { SetBool(GDPR_ANALYTICS, analytics); }

std::string PDDataManager::GetAdvertisingId() const { return GetString(ADVERTISING_ID, ""); }
void PDDataManager::SetAdvertisingId(const std::string& id) { SetString(ADVERTISING_ID, id); }

std::string PDDataManager::GetPlayerSample() const { return GetString(AB_PLAYER_SAMPLE, ""); }
void PDDataManager::SetPlayerSample(const std::string& sample) { SetString(AB_PLAYER_SAMPLE, sample); }
bool PDDataManager::HasPlayerSample() const { return HasKey(AB_PLAYER_SAMPLE); }
void PDDataManager::DeletePlayerSample() { DeleteKey(AB_PLAYER_SAMPLE); }

bool PDDataManager::GetIosConsentFlowShown() const { return GetBool(IOS_CONSENT_SHOWN, false); }
// One-way: this class offers no call that sets it back to false.
void PDDataManager::SetIosConsentFlowShown() { SetBool(IOS_CONSENT_SHOWN, true); }

std::map<std::string, double> PDDataManager::GetVessenRevenue() const {
    // "{}" is the JSON of an empty map, used when nothing has been stored. The setter replaces the
    // whole map, so a caller changing one key must write the others back too.
    return GetObject<std::map<std::string, double>>(VESSEN_REVENUE, "{}");
}
void PDDataManager::SetVessenRevenue(const std::map<std::string, double>& dict) { SetObject(VESSEN_REVENUE, dict); }

void PDDataManager::CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString) const {
    for (const int milestone : milestones) {
        // Only an exact match counts. The counters here rise by one, so they meet each milestone
        // once; a value that jumped from 9 to 11 would miss 10.
        if (milestone != value) continue;
        const std::string name = std::to_string(value) + endString;
        PDManager* facade = PDManager::Get();
        // Each manager is tested on its own, so one can be absent and the other still gets its
        // event. For 10 interstitials this one gets 10_interstitials_watched and analytics gets
        // pd_10_interstitials_watched.
        if (facade && facade->mmpManager) facade->mmpManager->SendEvent(name);
        if (facade && facade->analyticsManager) facade->analyticsManager->LogEvent("pd_" + name);
        // Stops at the first match, so a milestone listed twice would still send its events once.
        return;
    }
}

}  // namespace Pendra::GameUtils
