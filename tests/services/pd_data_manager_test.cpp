/*
 * Checks the stored player data: defaults, key names, switches, counters, and the analytics events
 * that counters send when they reach a milestone. Tests change values through PDDataManager and
 * then look at the other end, either the raw settings store or the analytics file in the profile
 * folder. The tests that compare event lists step no frame, because the facade's first frame
 * counts a launch and would add events of its own. One store given to two runs in turn plays a
 * restart.
 */
#include "services/pd_data_manager.h"

#include <gtest/gtest.h>

#include "services/analytics_manager.h"
#include "services/pd_manager.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::PDDataManager;

class PDDataManagerTest : public ::testing::Test {
protected:
    Content content;
    std::shared_ptr<engine::MemorySettingsStore> store = NewStore();
};

// The inner block ends the first run before the second begins, so only the store carries over.
TEST_F(PDDataManagerTest, FirstLaunchReadsTheDefaultsAndWritesTheFirstLaunchTimeOnce) {
    {
        GameRun run(content, store);
        PDDataManager& data = *run.facade().dataManager;
        EXPECT_TRUE(data.GetVibration());
        EXPECT_TRUE(data.GetSoundEffect());
        EXPECT_TRUE(data.GetSoundMusic());
        EXPECT_TRUE(data.GetGdprAds());
        EXPECT_TRUE(data.GetGdprAnalytics());
        EXPECT_FALSE(data.GetIosConsentFlowShown());
        EXPECT_EQ(data.GetLevelPlayed(), 0);
        EXPECT_EQ(data.GetLevelWon(), 0);
        EXPECT_EQ(data.GetInterstitialsNb(), 0);
        EXPECT_EQ(data.GetRewardedsNb(), 0);
        EXPECT_EQ(data.GetPlayerGameCount(), 0);
        EXPECT_TRUE(data.GetVessenRevenue().empty());
        // This is the time at which the fixture starts each run's clock.
        EXPECT_EQ(store->GetInt("TIMESTAMP1"), 1'800'000'000);
        run.devices().clock->AdvanceSeconds(90);
        EXPECT_EQ(data.GetDiffTimestamp(), 90);
    }
    // A later launch keeps the first time.
    GameRun later(content, store);
    // A new run's clock starts at the same second as the first, so it is moved on here. The
    // difference is 1,900,000,000 - 1,800,000,000 = 100,000,000 seconds from the first launch.
    later.devices().clock->SetUtcSeconds(1'900'000'000);
    EXPECT_EQ(store->GetInt("TIMESTAMP1"), 1'800'000'000);
    EXPECT_EQ(later.facade().dataManager->GetDiffTimestamp(), 100'000'000);
}

TEST_F(PDDataManagerTest, KeysAreStoredWithTheVersionSuffix) {
    GameRun run(content, store);
    PDDataManager& data = *run.facade().dataManager;
    data.SetVibration(false);
    data.SetLanguage("FR");
    data.SetGdprAds(false);
    data.SetPlayerSample("B");
    // Switches are stored as the integers 0 and 1. The default of -1 tells a stored 0 from a key
    // that was never written.
    EXPECT_EQ(store->GetInt("VIBRATION1", -1), 0);
    EXPECT_EQ(store->GetString("LANGUAGE1"), "FR");
    EXPECT_EQ(store->GetInt("GDPR_ADS1", -1), 0);
    EXPECT_EQ(store->GetString("PD_PLAYER_SAMPLE1"), "B");
    data.DeletePlayerSample();
    EXPECT_FALSE(data.HasPlayerSample());
}

TEST_F(PDDataManagerTest, TogglesFlipTheStoredSwitchAndAStrangeValueReadsAsOff) {
    GameRun run(content, store);
    PDDataManager& data = *run.facade().dataManager;
    // Nothing is stored yet and the default is on, so the first toggle writes 0.
    data.ToggleSoundMusic();
    EXPECT_EQ(store->GetInt("SOUNDMUSIC1", -1), 0);
    data.ToggleSoundMusic();
    EXPECT_EQ(store->GetInt("SOUNDMUSIC1", -1), 1);

    // Only 1 reads as on. The 2 counts as off, so toggling it writes 1 and brings the key back to
    // a normal value.
    store->SetInt("VIBRATION1", 2);
    EXPECT_FALSE(data.GetVibration());
    data.ToggleVibration();
    EXPECT_EQ(store->GetInt("VIBRATION1", -1), 1);
}

// The amounts are kept as one JSON string, and they must come back exactly although they are far
// below a cent. Text that does not parse reads as an empty map.
TEST_F(PDDataManagerTest, SmallRevenueAccumulatorRoundTrips) {
    GameRun run(content, store);
    PDDataManager& data = *run.facade().dataManager;
    data.SetVessenRevenue({{"interstitialHouseAdsFR", 0.00003}, {"bannerHouseAdsFR", 0.00001}});
    const auto read = data.GetVessenRevenue();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_DOUBLE_EQ(read.at("interstitialHouseAdsFR"), 0.00003);
    store->SetString("VESSEN_REVENUE1", "not json");
    EXPECT_TRUE(data.GetVessenRevenue().empty());
}

TEST_F(PDDataManagerTest, FinishedMatchesSendTheirMilestones) {
    GameRun run(content, store);
    PDDataManager& data = *run.facade().dataManager;
    struct Match {
        bool win;
        std::vector<std::string> attribution;  // sent by this match
        std::vector<std::string> analytics;
    };
    // Played and won matches are counted apart. The first match is the 1st played, the fourth
    // brings the 3rd win, and the fifth is the 5th played. The third match has a played count of 3
    // and sends no milestone, since three counts for wins only.
    const std::vector<Match> matches{
        {false, {"1_level_played"}, {"pd_1_level_played", "pd_level_finished"}},
        {true, {}, {"pd_level_finished"}},
        {true, {}, {"pd_level_finished"}},
        {true, {"3_level_reached"}, {"pd_3_level_reached", "pd_level_finished"}},
        {false, {"5_level_played"}, {"pd_5_level_played", "pd_level_finished"}},
        {true, {}, {"pd_level_finished"}},
    };
    // The analytics file only grows during a run, so these sizes mark where the events of the
    // current match begin.
    std::size_t attributionSeen = 0;
    std::size_t analyticsSeen = 0;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        SCOPED_TRACE("match " + std::to_string(i + 1));
        data.IncrementLevelPlayed(matches[i].win);
        // The same file is read twice: first the lines flagged for attribution, then the others.
        const auto attribution = content.AnalyticsEvents(true);
        const auto analytics = content.AnalyticsEvents(false);
        EXPECT_EQ(std::vector<std::string>(attribution.begin() + attributionSeen, attribution.end()),
                  matches[i].attribution);
        EXPECT_EQ(std::vector<std::string>(analytics.begin() + analyticsSeen, analytics.end()), matches[i].analytics);
        attributionSeen = attribution.size();
        analyticsSeen = analytics.size();
    }
    EXPECT_EQ(data.GetLevelPlayed(), 6);
    EXPECT_EQ(data.GetLevelWon(), 4);
}

TEST_F(PDDataManagerTest, AdCountersSendTheirMilestones) {
    GameRun run(content, store);
    PDDataManager& data = *run.facade().dataManager;
    for (int i = 0; i < 10; ++i) data.IncrementInterstitialsNb();
    for (int i = 0; i < 2; ++i) data.IncrementRewardedsNb();
    // Comparing the whole list also shows that counts 1 to 9, and the first rewarded ad, sent
    // nothing.
    EXPECT_EQ(content.AnalyticsEvents(true),
              (std::vector<std::string>{"10_interstitials_watched", "2_rewardeds_watched"}));
    EXPECT_EQ(content.AnalyticsEvents(false),
              (std::vector<std::string>{"pd_10_interstitials_watched", "pd_2_rewardeds_watched"}));
}

// A first match would normally send events. Without consent neither the file nor the trace gets
// any, yet the match is still counted.
TEST_F(PDDataManagerTest, WithoutAnalyticsConsentNothingIsRecorded) {
    GameRun run(content, store);
    PDDataManager& data = *run.facade().dataManager;
    data.SetGdprAnalytics(false);
    data.IncrementLevelPlayed(true);
    EXPECT_TRUE(content.AnalyticsLines().empty());
    EXPECT_TRUE(run.Trace("analytics").empty());
    EXPECT_EQ(data.GetLevelPlayed(), 1);
}

TEST_F(PDDataManagerTest, AnalyticsLinesCarryNameParametersAndTime) {
    GameRun run(content, store);
    run.facade().analyticsManager->LogEvent("custom", {{"a", 1}});
    const auto lines = content.AnalyticsLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].at("event"), "custom");
    EXPECT_EQ(lines[0].at("params").at("a"), 1);
    EXPECT_EQ(lines[0].at("time"), 1'800'000'000);
    // A plain event leaves the flag out altogether, so readers must treat a missing flag as false.
    EXPECT_FALSE(lines[0].contains("attribution"));
    const auto traced = run.Trace("analytics");
    // The event goes to the world's trace as well as to the file.
    ASSERT_EQ(traced.size(), 1u);
    EXPECT_EQ(traced[0].at("event"), "custom");
}

}  // namespace
}  // namespace services_test
