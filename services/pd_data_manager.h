#pragma once
// The player's statistics and switches kept by the services layer: launches,
// games, matches played and won, ads watched, the first-launch time, the sound,
// music and vibration switches, the language and the two consents. Reaching a
// milestone of a counter sends one attribution and one analytics event.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "services/a_data_manager.h"

namespace Pendra::GameUtils {

class PDDataManager : public engine::ComponentT<PDDataManager, ADataManager> {
public:
    inline static const std::string PLAYER_LAUNCH_COUNT = "PD_PLAYER_LAUNCH_COUNT";
    inline static const std::string PLAYER_GAME_COUNT = "PD_PLAYER_GAME_COUNT";
    inline static const std::string LEVEL_PLAYED = "LEVEL_PLAYED";
    inline static const std::string LEVEL_WON = "LEVEL_WON";
    inline static const std::string INTERSTITIALS_NB = "INTERSTITIALS_NB";
    inline static const std::string REWARDEDS_NB = "REWARDEDS_NB";
    inline static const std::string TIMESTAMP = "TIMESTAMP";
    inline static const std::string VIBRATION = "VIBRATION";
    inline static const std::string SOUNDEFFECT = "SOUNDEFFECT";
    inline static const std::string SOUNDMUSIC = "SOUNDMUSIC";
    inline static const std::string LANGUAGE = "LANGUAGE";
    inline static const std::string GDPR_ADS = "GDPR_ADS";
    inline static const std::string GDPR_ANALYTICS = "GDPR_ANALYTICS";
    inline static const std::string ADVERTISING_ID = "ADVERTISING_ID";
    inline static const std::string AB_PLAYER_SAMPLE = "PD_PLAYER_SAMPLE";
    inline static const std::string IOS_CONSENT_SHOWN = "IOS_CONSENT_SHOWN";
    inline static const std::string VESSEN_REVENUE = "VESSEN_REVENUE";

    static constexpr int DEFAULT_VIBRATION = 1;
    static constexpr int DEFAULT_SOUNDEFFECT = 1;
    static constexpr int DEFAULT_SOUNDMUSIC = 1;
    inline static const std::string DEFAULT_LANGUAGE = "EN";

    const std::vector<int> interstitialsWatchedMilestones{10, 15, 20};
    const std::vector<int> rewardedsWatchedMilestones{2, 5, 7};
    const std::vector<int> levelPlayedMilestones{1, 5, 10, 20, 50};

    PDDataManager();
    PDDataManager(const PDDataManager& other) = default;

    // Registers into the facade and writes the first-launch time once.
    void Awake() override;

    int GetPlayerLaunchCount() const;
    void SetPlayerLaunchCount(int amount);
    void IncrementPlayerLaunchCount();
    int GetPlayerGameCount() const;
    void SetPlayerGameCount(int amount);
    void IncrementPlayerGameCount();

    int GetLevelPlayed() const;
    int GetLevelWon() const;
    void IncrementLevelPlayed(bool win);

    int GetInterstitialsNb() const;
    void IncrementInterstitialsNb();
    int GetRewardedsNb() const;
    void IncrementRewardedsNb();

    // Now, in whole seconds since 1970-01-01 UTC (from the device clock).
    std::int32_t GetTimestamp() const;
    // Seconds since the first launch.
    std::int32_t GetDiffTimestamp() const;

    bool GetVibration() const;
    bool GetSoundEffect() const;
    bool GetSoundMusic() const;
    void SetVibration(bool enable);
    void SetSoundEffect(bool enable);
    void SetSoundMusic(bool enable);
    void ToggleVibration();
    void ToggleSoundEffect();
    void ToggleSoundMusic();

    std::string GetLanguage() const;
    void SetLanguage(const std::string& lang);
    bool HasLanguage() const;

    bool GetGdprAds() const;
    void SetGdprAds(bool consent);
    bool GetGdprAnalytics() const;
    void SetGdprAnalytics(bool analytics);

    std::string GetAdvertisingId() const;
    void SetAdvertisingId(const std::string& id);

    std::string GetPlayerSample() const;
    void SetPlayerSample(const std::string& sample);
    bool HasPlayerSample() const;
    void DeletePlayerSample();

    bool GetIosConsentFlowShown() const;
    void SetIosConsentFlowShown();

    // The small-revenue accumulator: revenue not yet reported, per key.
    std::map<std::string, double> GetVessenRevenue() const;
    void SetVessenRevenue(const std::map<std::string, double>& dict);

    // At the first milestone equal to `value`: the attribution event
    // value + endString, then the analytics event "pd_" + value + endString.
    void CheckMmpEvent(int value, const std::vector<int>& milestones, const std::string& endString) const;

private:
    // On exactly when the stored integer is 1.
    bool GetSwitch(const std::string& key, int defaultValue) const;
    void Toggle(const std::string& key, int defaultValue);

    const std::vector<int> _levelsReachedMilestones{3, 5, 7, 10, 15, 20, 25, 30, 40, 50};
};

}  // namespace Pendra::GameUtils
