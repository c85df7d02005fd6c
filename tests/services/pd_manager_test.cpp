/*
 * Checks the facade that ties the services together: how it starts, that only one exists, what its
 * first frame and the game hooks record, and how its configuration is read. A GameRun builds the
 * facade through PDBootstrapper, and the tests then look at the data manager's counters, the
 * analytics file and the world's log. First-frame work happens only when a test steps the run, so
 * tests of startup alone step none. Configuration has to be in the content folder before the run
 * is built.
 */
#include "services/pd_manager.h"

#include <gtest/gtest.h>

#include "services/ads_manager.h"
#include "services/analytics_manager.h"
#include "services/gdpr_manager.h"
#include "services/i18n_manager.h"
#include "services/vibration_manager.h"
#include "services/pd_data_manager.h"
#include "services/sound_manager.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::PDBootstrapper;
using Pendra::GameUtils::PDConfig;
using Pendra::GameUtils::PDManager;

class PDManagerTest : public ::testing::Test {
protected:
    Content content;
    std::shared_ptr<engine::MemorySettingsStore> store = NewStore();
};

TEST_F(PDManagerTest, TheFacadeBecomesTheInstanceAndItsServicesRegister) {
    GameRun run(content, store);
    PDManager* facade = PDManager::Get();
    ASSERT_NE(facade, nullptr);
    EXPECT_EQ(facade->gameObject().name, "PDManager");
    EXPECT_FALSE(facade->gameObject().isTemplate());
    // Each service is reachable through the facade right after the start, before any frame has
    // run.
    EXPECT_TRUE(facade->dataManager);
    EXPECT_TRUE(facade->soundManager);
    EXPECT_TRUE(facade->vibrationManager);
    EXPECT_TRUE(facade->i18nManager);
    EXPECT_TRUE(facade->adsManager);
    EXPECT_TRUE(facade->analyticsManager);
    EXPECT_TRUE(facade->gdprManager);
    EXPECT_TRUE(facade->mmpManager);
    EXPECT_TRUE(run.world().HasLog("[GameUtils] PDManager : Initialize !"));
}

TEST_F(PDManagerTest, ASecondFacadeDestroysItselfAndTakesNothingOver) {
    GameRun run(content, store);
    PDManager* first = PDManager::Get();
    ASSERT_NE(first, nullptr);
    // Running the bootstrapper again in the same world hands back the existing facade.
    EXPECT_EQ(PDBootstrapper::ExecutePDManager(run.world().world(), {run.resources(), content.profileDir()}), first);

    // Copying the template by hand still leaves one facade.
    engine::SceneObject* templateObject = nullptr;
    // The facade was made from a template that the world still holds, and this finds it by name to
    // make a copy by hand.
    for (auto* t : run.world()->Templates()) {
        if (t->name == "PDManager") templateObject = t;
    }
    ASSERT_NE(templateObject, nullptr);
    engine::SceneObject* second = run.world()->Instantiate(templateObject);
    ASSERT_NE(second, nullptr);
    // Becomes false once the copy is destroyed, whereas the plain pointer would be left dangling.
    const engine::Ref<engine::SceneObject> secondRef(second);
    EXPECT_EQ(PDManager::Get(), first);
    EXPECT_EQ(first->soundManager->gameObject().life(), first->gameObject().life());
    // By the end of this frame the copy is gone, and the instance is still the first facade.
    run.Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(PDManager::Get(), first);
    // The duplicate's first frame counted no launch.
    EXPECT_EQ(first->dataManager->GetPlayerLaunchCount(), 1);
}

// Two runs on one store give two launches. The second run steps three frames and still counts one
// launch, and the milestone belongs to the first launch only, so it is in the file once.
TEST_F(PDManagerTest, TheFirstFrameCountsALaunchAndTheFirstLaunchMilestone) {
    {
        GameRun run(content, store);
        run.Step();
        EXPECT_EQ(run.facade().dataManager->GetPlayerLaunchCount(), 1);
    }
    GameRun again(content, store);
    again.Step(3);
    EXPECT_EQ(again.facade().dataManager->GetPlayerLaunchCount(), 2);
    EXPECT_EQ(content.AnalyticsEvents(true), std::vector<std::string>{"1_launch_count"});
}

TEST_F(PDManagerTest, GameHooksPairStartAndFinish) {
    GameRun run(content, store);
    PDManager& facade = run.facade();
    // A finish without a start must leave both counters alone, or a stray call would inflate the
    // player's statistics.
    facade.OnGameFinished(true, 0);  // no start: nothing
    EXPECT_EQ(facade.dataManager->GetLevelPlayed(), 0);
    EXPECT_EQ(facade.dataManager->GetLevelWon(), 0);

    facade.OnGameStarted(4);
    facade.OnGameStarted(4);  // unpaired second start: ignored
    EXPECT_TRUE(facade.HasGameStarted);
    EXPECT_EQ(facade.dataManager->GetPlayerGameCount(), 1);
    facade.OnGameFinished(true, 0);
    // The first finish closed the game, so this one finds none running and the counts stay at 1.
    facade.OnGameFinished(true, 0);
    EXPECT_FALSE(facade.HasGameStarted);
    EXPECT_EQ(facade.dataManager->GetLevelPlayed(), 1);
    EXPECT_EQ(facade.dataManager->GetLevelWon(), 1);

    const auto lines = content.AnalyticsLines();
    ASSERT_FALSE(lines.empty());
    // No frame has been stepped, so no launch event comes before this line.
    EXPECT_EQ(lines.front().at("event"), "game_start");
    EXPECT_EQ(lines.front().at("params").at("level"), 4);
    bool sawEnd = false;
    // Searched rather than read at a fixed place, because finishing a match also writes milestone
    // events to the same file.
    for (const auto& line : lines) {
        if (line.at("event") == "game_end") {
            sawEnd = true;
            EXPECT_EQ(line.at("params").at("won"), true);
        }
    }
    EXPECT_TRUE(sawEnd);
}

TEST_F(PDManagerTest, ConfigurationIsReadFromContent) {
    // Keys that are left out keep their defaults, as SoundEffect does below, and leaving them out
    // is no error.
    content.WriteJson("PDConfig.json", {{"SoundMusic", false}, {"InterstitialInterval", 45.5}, {"activeLogs", 4}});
    GameRun run(content, store);
    const PDConfig& config = run.facade().pdConfig;
    EXPECT_FALSE(config.SoundMusic);
    EXPECT_TRUE(config.SoundEffect);
    EXPECT_FLOAT_EQ(config.InterstitialInterval, 45.5f);
    EXPECT_TRUE(config.HasLog(Pendra::GameUtils::PDLogCategories::ApplovinMax));
    EXPECT_EQ(run.world().ErrorCount(), 0);
}

TEST_F(PDManagerTest, MissingOrMalformedConfigurationGivesTheDefaultsAndOneError) {
    // The last two rows hold a usable AndroidRewarded next to one bad value, and it must come out
    // empty all the same: one bad value rejects the whole file. A failure rate of 3 has the right
    // type but is out of range.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"missing", std::nullopt},
        {"not JSON", "{ \"SoundMusic\": "},
        {"not an object", "[1, 2]"},
        {"wrong type", R"({"SoundMusic": "yes", "AndroidRewarded": "r"})"},
        {"bad failure rate", R"({"AndroidRewarded": "r", "localAdNetwork": {"failureRate": 3}})"},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        // Each case has its own folder, store and world, so the count of exactly one error is not
        // mixed with that of another case.
        Content fresh;
        if (text) fresh.Write("PDConfig.json", *text);
        GameRun run(fresh, NewStore());
        const PDConfig& config = run.facade().pdConfig;
        EXPECT_TRUE(config.SoundEffect);
        EXPECT_TRUE(config.SoundMusic);
        EXPECT_TRUE(config.Vibration);
        EXPECT_TRUE(config.AndroidInterstitial.empty());
        EXPECT_TRUE(config.AndroidRewarded.empty());
        EXPECT_TRUE(config.AndroidBanner.empty());
        EXPECT_EQ(run.world().ErrorCount(), 1);
        EXPECT_TRUE(run.world().HasError("PDConfig.json"));
        // The defaults name no ad units, so the ads stay off and say so with a warning, not a
        // second error.
        EXPECT_TRUE(run.world().HasWarning("[Ads] not init"));
    }
}

TEST_F(PDManagerTest, TheShippedConfigurationIsValid) {
    engine::Resources shipped(fs::path(TRAPDOOR_SOURCE_DIR) / "content");
    // Set up before Load, so that an error logged while reading is counted.
    testing_support::TestWorld world;
    const PDConfig config = PDConfig::Load(shipped);
    EXPECT_EQ(world.ErrorCount(), 0);
    EXPECT_FALSE(config.AndroidInterstitial.empty());
    EXPECT_TRUE(config.DATA_PRIVACY_URL.starts_with("https://"));
}

}  // namespace
}  // namespace services_test
