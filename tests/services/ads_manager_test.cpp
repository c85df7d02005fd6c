/*
 * Drives AdsManager and LocalAdNetwork inside a running game and checks what an ad does to its
 * caller, the clock, the music, the saved counters and the analytics. A test adjusts PDConfig.json
 * if it needs to, starts a run long enough for the formats to load, requests an ad and moves time
 * with StepSeconds before closing it. The first interstitial request of a run is refused, so tests
 * that want one on screen spend that request with OpenGate. Callbacks are counted or collected,
 * because a lost answer and a repeated one are both failures. Content and settings store belong to
 * the fixture and can outlive a run, which lets a test restart the game on the same data.
 */
#include "services/ads_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_source.h"
#include "engine/ui/graphic.h"
#include "services/gdpr_manager.h"
#include "services/i18n_manager.h"
#include "services/local_ad_network.h"
#include "services/pd_data_manager.h"
#include "services/sound_manager.h"
#include "support/ui_input.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::AdFormat;
using Pendra::GameUtils::AdLoadState;
using Pendra::GameUtils::AdsManager;
using Pendra::GameUtils::LocalAdNetwork;

class AdsManagerTest : public ::testing::Test {
protected:
    // A test that needs other settings calls Configure again before StartRun, replacing this
    // default file before a GameRun is made from it.
    AdsManagerTest() {
        content.WriteClip("Sounds/Musics/game.wav");
        Configure(AdsConfig());
    }
    void Configure(const nlohmann::json& config) { content.WriteJson("PDConfig.json", config); }

    // A run whose network is initialised and whose formats are loaded.
    std::unique_ptr<GameRun> StartRun() {
        auto run = std::make_unique<GameRun>(content, store);
        // Initialising and loading happen while the world steps, so a run asked for an ad without
        // this wait could find none ready. Tests wait the same half second after closing an ad to
        // let the next one load.
        run->StepSeconds(0.5f);
        return run;
    }
    static AdsManager& Ads(GameRun& run) { return *run.facade().adsManager; }
    static LocalAdNetwork& Network(GameRun& run) { return *Ads(run).network; }
    static std::vector<std::string> AdEvents(GameRun& run, const std::string& format) {
        std::vector<std::string> events;
        // The trace order is kept and other formats are dropped, so a rewarded event between two
        // interstitial ones does not disturb a comparison of the whole list.
        for (const auto& e : run.Trace("ad")) {
            if (e.at("format") == format) events.push_back(e.at("event"));
        }
        return events;
    }
    // The first request of a run is refused whatever is loaded; this one opens the gate.
    static void OpenGate(GameRun& run) { Ads(run).ShowInterstitial(nullptr); }

    Content content;
    // Handed to each run made by StartRun, so that what one run saves is there for the next. Tests
    // that need independent runs pass a NewStore() of their own.
    std::shared_ptr<engine::MemorySettingsStore> store = NewStore();
};

TEST_F(AdsManagerTest, TheFirstInterstitialRequestIsRefusedAndItsContinuationRunsAtOnce) {
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    ads.delayInterstitialOverride = 0.0f;
    // With the interval at zero and the ad loaded, as asserted next, only the rule about the first
    // request is left to refuse it.
    ads.delayInterstitial = 0.0f;
    ASSERT_TRUE(Network(*run).IsAdReady(AdFormat::Interstitial, "inter-unit"));
    int continued = 0;
    EXPECT_FALSE(ads.ShowInterstitial([&] { ++continued; }));
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(Network(*run).IsShowing());
    EXPECT_EQ(AdEvents(*run, "interstitial"), (std::vector<std::string>{"requested", "refused"}));
    // The second one may show.
    EXPECT_TRUE(ads.ShowInterstitial([&] { ++continued; }));
    // Still 1: an interstitial that shows holds its continuation back until it closes, while a
    // refused one runs it during the call.
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(Network(*run).IsShowing());
}

TEST_F(AdsManagerTest, WithinTheIntervalARequestRunsItsContinuationAtOnce) {
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    OpenGate(*run);
    // The test has not touched the interval, so the run starts with a positive one of its own. The
    // first request is already spent, which leaves the interval as the reason for the refusal
    // below.
    EXPECT_GT(ads.delayInterstitial, 0.0f);
    int continued = 0;
    EXPECT_FALSE(ads.ShowInterstitial([&] { ++continued; }));
    EXPECT_EQ(continued, 1);
    // `force` passes the interval.
    EXPECT_TRUE(ads.ShowInterstitial([&] { ++continued; }, -1.0f, true));
}

TEST_F(AdsManagerTest, TheIntervalCountsDownInRealTimeWhileGameTimeIsFrozen) {
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    ads.delayInterstitial = 5.0f;
    // At scale 0 game time stands still, so only a countdown in real time can move the interval.
    run->world()->clock().SetTimeScale(0.0f);
    const float gameTime = run->world()->clock().time();
    run->StepSeconds(3.0f);
    // 5 s less 3 s leaves 2 s, with a little slack for whole frames. The next 2.1 s bring the
    // total to 5.1 s, past the end.
    EXPECT_NEAR(ads.delayInterstitial, 2.0f, 0.05f);
    run->StepSeconds(2.1f);
    EXPECT_LE(ads.delayInterstitial, 0.0f);
    EXPECT_FLOAT_EQ(run->world()->clock().time(), gameTime);
}

TEST_F(AdsManagerTest, AnInterstitialFreezesTimePausesMusicAndClosesOnlyAfterItsCountdown) {
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    LocalAdNetwork& network = Network(*run);
    run->facade().soundManager->PlayMusic("game", 0.3f);
    // Half speed instead of the usual 1, so that the check after closing shows the earlier scale
    // being restored and not a plain reset to 1.
    run->world()->clock().SetTimeScale(0.5f);
    ads.delayInterstitialOverride = 0.0f;
    ads.delayInterstitial = 0.0f;
    OpenGate(*run);
    int continued = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&] { ++continued; }));

    EXPECT_TRUE(ads.interstitialVisible);
    EXPECT_FLOAT_EQ(run->world()->clock().timeScale(), 0.0f);
    EXPECT_TRUE(run->facade().soundManager->musicPlayer()->isPaused());
    EXPECT_NE(run->world()->Find("LocalAdOverlay"), nullptr);
    EXPECT_FALSE(network.CanClose());
    network.CloseAd();  // too early: the countdown has not ended
    EXPECT_TRUE(network.IsShowing());
    EXPECT_EQ(continued, 0);

    run->StepSeconds(2.1f);  // the countdown runs in real time
    EXPECT_TRUE(network.CanClose());
    network.CloseAd();
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(ads.interstitialVisible);
    EXPECT_FLOAT_EQ(run->world()->clock().timeScale(), 0.5f);
    EXPECT_FALSE(run->facade().soundManager->musicPlayer()->isPaused());
    EXPECT_FLOAT_EQ(ads.delayInterstitial, 0.0f);
    EXPECT_EQ(run->facade().dataManager->GetInterstitialsNb(), 1);
    const auto analytics = content.AnalyticsEvents(false);
    EXPECT_NE(std::find(analytics.begin(), analytics.end(), "interstitial_impression"), analytics.end());
    // The overlay object lasts until the end of the frame in which the ad closed, so a step is
    // needed before looking for it.
    run->Step();
    EXPECT_EQ(run->world()->Find("LocalAdOverlay"), nullptr);
    // The first two events come from OpenGate and the other three from the ad that showed. The
    // early CloseAd leaves no event.
    EXPECT_EQ(AdEvents(*run, "interstitial"),
              (std::vector<std::string>{"requested", "refused", "requested", "displayed", "hidden"}));
}

// The overlay's buttons, pressed the way a player does.
engine::Button* OverlayButton(GameRun& run, const std::string& name) {
    // Gives null if the overlay, the named object or its Button is missing, so callers assert on
    // the result before tapping it.
    engine::SceneObject* overlay = run.world()->Find("LocalAdOverlay");
    engine::SceneObject* object = overlay ? overlay->FindDescendant(name) : nullptr;
    return object ? object->GetComponent<engine::Button>() : nullptr;
}

TEST_F(AdsManagerTest, APlayerClosesTheOverlayWithItsButtons) {
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    ads.delayInterstitialOverride = 0.0f;
    ads.delayInterstitial = 0.0f;
    OpenGate(*run);
    int continued = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&] { ++continued; }));
    engine::Button* close = OverlayButton(*run, "Close");
    engine::Button* play = OverlayButton(*run, "Play");
    ASSERT_NE(close, nullptr);
    ASSERT_NE(play, nullptr);
    // Only Close is locked during the countdown. Play can be tapped at once; it records a click
    // and leaves the ad on screen.
    testing_support::TapButton(run->world(), *play);
    const auto analytics = content.AnalyticsEvents(false);
    EXPECT_NE(std::find(analytics.begin(), analytics.end(), "interstitial_click"), analytics.end());
    testing_support::TapButton(run->world(), *close);  // locked during the countdown
    EXPECT_TRUE(Network(*run).IsShowing());
    run->StepSeconds(2.1f);
    testing_support::TapButton(run->world(), *close);
    EXPECT_FALSE(Network(*run).IsShowing());
    EXPECT_EQ(continued, 1);

    std::vector<bool> results;
    // The wait also lets the closed overlay go, so that the search by name for the next Close
    // button does not meet the old one.
    run->StepSeconds(0.5f);
    ASSERT_TRUE(ads.ShowRewarded([&](bool ok) { results.push_back(ok); }));
    engine::Button* leave = OverlayButton(*run, "Close");
    ASSERT_NE(leave, nullptr);
    // Tapped without any wait: unlike the interstitial, a rewarded ad has no lock on its Close
    // button, but leaving this early answers false.
    testing_support::TapButton(run->world(), *leave);
    EXPECT_EQ(results, std::vector<bool>{false});
}

std::string OverlayText(GameRun& run, const std::string& name) {
    engine::SceneObject* overlay = run.world()->Find("LocalAdOverlay");
    engine::SceneObject* object = overlay ? overlay->FindDescendant(name) : nullptr;
    // Searching from the named object downwards serves a plain label as well as a button whose
    // text sits on a child. A missing text reads "(none)", which shows up plainly in a failed
    // comparison instead of crashing.
    const auto* text = object ? object->GetComponentInChildren<engine::Text>(true) : nullptr;
    return text ? text->text : "(none)";
}

TEST_F(AdsManagerTest, HouseAdsAdvertiseTheStudiosOtherGamesInThePlayersLanguage) {
    nlohmann::json english = {{"Ad", "Ad"}, {"Close in {0}", "Close in {0}"}, {"Play now", "Play now"}};
    nlohmann::json french = {{"Ad", "Pub"}, {"Close in {0}", "Fermer dans {0}"}, {"Play now", "Jouer"}};
    for (const auto& game : Pendra::GameUtils::HOUSE_GAMES) {
        english[game.pitchKey] = game.pitchKey;
        // Each French pitch is "FR " plus the title of its own game, so the pitch on an overlay
        // can be checked against the title beside it without knowing which game is up.
        french[game.pitchKey] = std::string("FR ") + game.title;
    }
    content.WriteJson("I18n/EN.json", english);
    content.WriteJson("I18n/FR.json", french);
    auto run = StartRun();
    run->facade().i18nManager->SetLanguage("FR");
    AdsManager& ads = Ads(*run);
    ads.delayInterstitialOverride = 0.0f;
    ads.delayInterstitial = 0.0f;
    OpenGate(*run);

    std::vector<std::string> titles;
    for (int shown = 0; shown < 3; ++shown) {
        ASSERT_TRUE(ads.ShowInterstitial(nullptr));
        const std::string title = OverlayText(*run, "Title");
        // Collected for the check after the loop, where a set drops repeats: one game shown twice
        // in three ads would give 2 against 3.
        titles.push_back(title);
        EXPECT_NE(title, "Trapdoor Tournament") << "a house ad advertises another game";
        // This also catches a missing title. It would read "(none)" and pass the check above, but
        // the pitch would then have to be "FR (none)".
        EXPECT_EQ(OverlayText(*run, "Pitch"), "FR " + title);
        EXPECT_EQ(OverlayText(*run, "Sponsored"), "Pub");
        EXPECT_EQ(OverlayText(*run, "Play"), "Jouer");
        // No time has passed since the ad opened, so the full countdown of 2 takes the place of
        // {0} in the translation. The 2.1 s step below outlasts it.
        EXPECT_EQ(OverlayText(*run, "Countdown"), "Fermer dans 2");
        if (shown == 0) {
            // A change of language shows at once, on the ad too.
            run->facade().i18nManager->SetLanguage("EN");
            EXPECT_EQ(OverlayText(*run, "Sponsored"), "Ad");
            EXPECT_EQ(OverlayText(*run, "Countdown"), "Close in 2");
            run->facade().i18nManager->SetLanguage("FR");
        }
        run->StepSeconds(2.1f);
        Network(*run).CloseAd();
        run->StepSeconds(0.5f);
        ads.delayInterstitial = 0.0f;
    }
    // The studio's games in turn.
    EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), titles.size());
}

// The result shares ownership of the sprite. A caller that checks for its release must keep no
// more than a weak_ptr, or it would hold the picture loaded itself.
std::shared_ptr<const engine::Sprite> OverlayPicture(GameRun& run) {
    engine::SceneObject* overlay = run.world()->Find("LocalAdOverlay");
    engine::SceneObject* object = overlay ? overlay->FindDescendant("Picture") : nullptr;
    const auto* image = object ? object->GetComponent<engine::ui::Image>() : nullptr;
    return image ? image->sprite : nullptr;
}

// The house pictures are shown now and then: between two ads the cache keeps
// none of them, and the next ad of the same game reads its picture again.
TEST_F(AdsManagerTest, AHousePictureIsLetGoOfOnceItsAdHasClosedAndReadAgainForTheNextShow) {
    for (const auto& game : Pendra::GameUtils::HOUSE_GAMES) {
        const std::string file = std::string(game.picture) + ".png";
        // The parent folders come first because copy_file does not create them.
        std::filesystem::create_directories((content.contentDir() / file).parent_path());
        std::filesystem::copy_file(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content" / file,
                                   content.contentDir() / file);
    }
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    ads.delayInterstitialOverride = 0.0f;
    ads.delayInterstitial = 0.0f;
    OpenGate(*run);
    const std::size_t games = std::size(Pendra::GameUtils::HOUSE_GAMES);
    std::vector<std::string> shown;
    // One ad more than there are games, so the last one has to come back to the first game after
    // its picture was dropped.
    for (std::size_t ad = 0; ad < games + 1; ++ad) {
        ASSERT_TRUE(ads.ShowInterstitial(nullptr));
        // The returned owner is gone at the end of this statement, leaving only the weak
        // reference. For the same reason the list below keeps the sprite's name and not the
        // sprite.
        std::weak_ptr<const engine::Sprite> picture = OverlayPicture(*run);
        ASSERT_FALSE(picture.expired()) << "ad " << ad;
        shown.push_back(picture.lock()->name);
        run->StepSeconds(2.1f);
        Network(*run).CloseAd();
        // Still held by the overlay until the end of the frame it closed in.
        EXPECT_FALSE(picture.expired()) << "ad " << ad;
        run->Step(2);
        EXPECT_TRUE(picture.expired()) << "ad " << ad << ": the cache still holds " << shown.back();
        run->StepSeconds(0.5f);
        ads.delayInterstitial = 0.0f;
    }
    // The first game came round again, its picture read afresh.
    ASSERT_EQ(shown.size(), games + 1);
    EXPECT_EQ(shown.back(), shown.front());
}

// Something else holding the picture keeps it: only the cache's own hold goes.
TEST_F(AdsManagerTest, AHousePictureStillHeldElsewhereStaysLoaded) {
    // The test relies on entry 1 being the game that the run's first shown ad advertises. The
    // ASSERT_EQ on the overlay's picture stops the test if that order changes.
    const std::string file = std::string(Pendra::GameUtils::HOUSE_GAMES[1].picture) + ".png";
    std::filesystem::create_directories((content.contentDir() / file).parent_path());
    std::filesystem::copy_file(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content" / file, content.contentDir() / file);
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    ads.delayInterstitialOverride = 0.0f;
    ads.delayInterstitial = 0.0f;
    OpenGate(*run);
    const auto held = run->resources()->Load<engine::Sprite>(Pendra::GameUtils::HOUSE_GAMES[1].picture);
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(ads.ShowInterstitial(nullptr));
    ASSERT_EQ(OverlayPicture(*run), held);
    run->StepSeconds(2.1f);
    Network(*run).CloseAd();
    run->Step(2);
    // The same pointer means that Load found the living sprite and did not read a second copy. As
    // held still owns it, the address cannot have been reused.
    EXPECT_EQ(run->resources()->Load<engine::Sprite>(Pendra::GameUtils::HOUSE_GAMES[1].picture), held);
}

TEST_F(AdsManagerTest, APositiveDelayShowsTheOverlayAndWaitsInGameTime) {
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    ads.delayInterstitial = 0.0f;
    OpenGate(*run);
    // True means accepted here, not yet on screen. During the half second of delay only
    // iInterstitial is active; the 0.6 s step then takes the wait past its end and the network
    // shows the ad.
    ASSERT_TRUE(ads.ShowInterstitial(nullptr, 0.5f));
    EXPECT_TRUE(ads.iInterstitial->activeSelf());
    EXPECT_FALSE(Network(*run).IsShowing());
    run->StepSeconds(0.6f);
    EXPECT_TRUE(Network(*run).IsShowing());
    // The ad has only just appeared, so a plain CloseAd would still be held off by the countdown.
    // FinishAndCloseAd needs no time to pass.
    Network(*run).FinishAndCloseAd();
    EXPECT_FALSE(ads.iInterstitial->activeSelf());
}

TEST_F(AdsManagerTest, ARewardedAdClosedEarlyCallsBackFalseAndOneWatchedCallsBackTrue) {
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    LocalAdNetwork& network = Network(*run);
    std::vector<bool> results;

    ASSERT_TRUE(ads.IsRewardBasedVideo());
    ASSERT_TRUE(ads.ShowRewarded([&](bool ok) { results.push_back(ok); }));
    EXPECT_TRUE(ads.rewardedVisible);
    EXPECT_FLOAT_EQ(run->world()->clock().timeScale(), 0.0f);
    run->StepSeconds(1.0f);
    EXPECT_TRUE(network.CanClose());  // a rewarded ad may always be left
    network.CloseAd();
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FLOAT_EQ(run->world()->clock().timeScale(), 1.0f);

    run->StepSeconds(0.5f);  // the next one loads
    ASSERT_TRUE(ads.IsRewardBasedVideo());
    ASSERT_TRUE(ads.ShowRewarded([&](bool ok) { results.push_back(ok); }));
    // The first ad was left after 1 s and answered false; this one runs for 3.2 s, long enough to
    // earn the reward, so its close answers true.
    run->StepSeconds(3.2f);  // watched to the end, in real time
    network.CloseAd();
    EXPECT_EQ(results, (std::vector<bool>{false, true}));
    // Shows are counted, not rewards: the ad that was left early is included.
    EXPECT_EQ(run->facade().dataManager->GetRewardedsNb(), 2);
    // Only the second ad has a "reward" event, and it comes before "hidden", so the reward is
    // settled by the time the ad goes away.
    EXPECT_EQ(AdEvents(*run, "rewarded"),
              (std::vector<std::string>{"requested", "displayed", "hidden", "requested", "displayed", "reward",
                                        "hidden"}));
}

TEST_F(AdsManagerTest, WithoutARewardedAdTheCallerHearsFalseAtOnce) {
    auto config = AdsConfig();
    // At a rate of 1 each load fails, so the run never has a rewarded ad to offer until the rate
    // is changed.
    config["localAdNetwork"]["failureRate"] = 1.0;
    Configure(config);
    auto run = StartRun();
    std::vector<bool> results;
    EXPECT_FALSE(Ads(*run).ShowRewarded([&](bool ok) { results.push_back(ok); }));
    EXPECT_EQ(results, std::vector<bool>{false});

    // Failed loads retry after 2 s; once the network fills again, one is ready.
    EXPECT_EQ(Network(*run).State(AdFormat::Rewarded), AdLoadState::Failed);
    // Changed on the running network, not in the file, so it applies to the retry already pending.
    // The 2.5 s step covers the 2 s wait and leaves time for the load.
    Network(*run).config.failureRate = 0.0f;
    run->StepSeconds(2.5f);
    EXPECT_TRUE(Ads(*run).IsRewardBasedVideo());
}

TEST_F(AdsManagerTest, AnAdThatFailsToShowRunsItsContinuationAndBringsTheMusicBack) {
    auto config = AdsConfig();
    // Loading still works here and only showing fails, so the request gets past the check for a
    // ready ad and fails later than in the test above.
    config["localAdNetwork"]["displayFailureRate"] = 1.0;
    Configure(config);
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    run->facade().soundManager->PlayMusic("game", 0.3f);
    ads.delayInterstitial = 0.0f;
    OpenGate(*run);
    int continued = 0;
    ads.ShowInterstitial([&] { ++continued; });
    // Exactly once: a failed show must neither lose the continuation nor run it a second time.
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(run->facade().soundManager->musicPlayer()->isPaused());

    std::vector<bool> results;
    ads.ShowRewarded([&](bool ok) { results.push_back(ok); });
    EXPECT_EQ(results, std::vector<bool>{false});
    EXPECT_FALSE(run->facade().soundManager->musicPlayer()->isPaused());
    EXPECT_FLOAT_EQ(run->world()->clock().timeScale(), 1.0f);
    EXPECT_EQ(AdEvents(*run, "rewarded").back(), "failed");
}

TEST_F(AdsManagerTest, ARewardedAdRestartsTheIntervalWhenConfigured) {
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    ads.delayInterstitial = 0.0f;
    ads.rewardedResetDelayOverride = AdsManager::RewardedResetDelayOverride::True;
    ASSERT_TRUE(ads.ShowRewarded(nullptr));
    Network(*run).FinishAndCloseAd();
    // The interval was zero before the ad, so a value near 30 can only come from the restart.
    EXPECT_NEAR(ads.delayInterstitial, 30.0f, 0.01f);
}

TEST_F(AdsManagerTest, SmallRevenuesAddUpPerKeyAcrossARestartAndAreReportedOnce) {
    auto config = AdsConfig();
    // Without a unit the banner format is off and cannot add impressions of its own to those
    // counted below.
    config.erase("AndroidBanner");
    Configure(config);
    const auto watchOne = [](GameRun& run) {
        ASSERT_TRUE(Ads(run).ShowRewarded(nullptr));
        Network(run).FinishAndCloseAd();
        run.StepSeconds(0.5f);
    };
    const auto impressions = [&] {
        std::vector<nlohmann::json> found;
        // Read again at each call, so a later count includes what has been logged in the meantime.
        for (const auto& line : content.AnalyticsLines()) {
            if (line.at("event") == "ad_impression") found.push_back(line.at("params"));
        }
        return found;
    };
    {
        // The enclosing block ends this run before the next one starts on the same content and
        // store. That is the restart: the sum has to survive in the store, not in memory.
        auto run = StartRun();
        watchOne(*run);
        watchOne(*run);
        EXPECT_TRUE(impressions().empty());
        const auto kept = run->facade().dataManager->GetVessenRevenue();
        ASSERT_EQ(kept.count("rewardedHouseAdsFR"), 1u);
        // Two ads leave 0.00008 unreported. The third, in the next run, adds 0.00004 and takes the
        // sum to 0.00012, which is reported as one impression and clears the key. The fourth
        // starts again from nothing, so the number of impressions stays at 1.
        EXPECT_NEAR(kept.at("rewardedHouseAdsFR"), 0.00008, 1e-12);
    }
    auto run = StartRun();
    watchOne(*run);
    const auto reported = impressions();
    ASSERT_EQ(reported.size(), 1u);
    const nlohmann::json& params = reported[0];
    // The six parameters checked below are the whole set; an additional one would fail here.
    EXPECT_EQ(params.size(), 6u);
    EXPECT_EQ(params.at("ad_platform"), "AppLovin");
    EXPECT_EQ(params.at("ad_source"), "HouseAds");
    EXPECT_EQ(params.at("ad_unit_name"), "rewarded-unit");
    EXPECT_EQ(params.at("ad_format"), "rewarded");
    EXPECT_NEAR(params.at("value").get<double>(), 0.00012, 1e-12);
    EXPECT_EQ(params.at("currency"), "USD");
    EXPECT_EQ(run->facade().dataManager->GetVessenRevenue().count("rewardedHouseAdsFR"), 0u);
    watchOne(*run);
    EXPECT_EQ(impressions().size(), 1u);
}

TEST_F(AdsManagerTest, WithoutAnyUnitTheAdsAreNotInitialised) {
    Configure({{"InterstitialInterval", 10.0}});
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    EXPECT_TRUE(run->world().HasWarning("[Ads] not init"));
    EXPECT_FALSE(ads.IsInitialized());
    int continued = 0;
    EXPECT_FALSE(ads.ShowInterstitial([&] { ++continued; }));
    // Asked twice because the first request of a run is refused anyway. The second shows that
    // missing initialisation also refuses and still runs the continuation.
    EXPECT_FALSE(ads.ShowInterstitial([&] { ++continued; }));
    EXPECT_EQ(continued, 2);
    // Starts as true, so that false below can only have come from the callback.
    bool reward = true;
    EXPECT_FALSE(ads.ShowRewarded([&](bool ok) { reward = ok; }));
    EXPECT_FALSE(reward);
    // The same warning was already logged at the start, so the log is emptied to tie the next one
    // to HideBanner.
    run->world().ClearLogs();
    ads.HideBanner(false);
    EXPECT_TRUE(run->world().HasWarning("[Ads] not init"));
    EXPECT_FALSE(ads.iBanner->activeSelf());
}

TEST_F(AdsManagerTest, AnEmptyUnitLeavesOnlyThatFormatOff) {
    auto config = AdsConfig();
    config["AndroidInterstitial"] = "";
    Configure(config);
    auto run = StartRun();
    EXPECT_FALSE(Ads(*run).isEnableInterstitial);
    EXPECT_TRUE(Ads(*run).isEnableRewarded);
    EXPECT_TRUE(Ads(*run).isEnableBanner);
    // A format without a unit is told apart from one whose load went wrong, which would be Failed.
    EXPECT_EQ(Network(*run).State(AdFormat::Interstitial), AdLoadState::Disabled);
}

TEST_F(AdsManagerTest, TheBannerShowsAndHides) {
    auto config = AdsConfig();
    config["BannerDisplayOnInit"] = true;
    Configure(config);
    auto run = StartRun();
    AdsManager& ads = Ads(*run);
    EXPECT_FALSE(ads.bannerHide);
    EXPECT_TRUE(ads.iBanner->activeSelf());
    EXPECT_TRUE(Network(*run).bannerShown());
    // Three things have to change together: the manager's flag, the iBanner object and the banner
    // of the network. The argument true hides, false asks for the banner to be shown.
    ads.HideBanner(true);
    EXPECT_TRUE(ads.bannerHide);
    EXPECT_FALSE(ads.iBanner->activeSelf());
    EXPECT_FALSE(Network(*run).bannerShown());
}

TEST_F(AdsManagerTest, DataPrivacyOpensThePolicyPageWhenNoConsentDialogApplies) {
    auto run = StartRun();
    // This test leaves consentDialogApplies on the network alone, so the request goes to the web
    // page and the consent screen stays closed.
    Ads(*run).DisplayGDPR();
    EXPECT_EQ(run->devices().urlOpener->opened, std::vector<std::string>{"https://example.org/privacy"});
    EXPECT_FALSE(run->facade().gdprManager->IsShown());
}

TEST_F(AdsManagerTest, APrivacyAddressThatIsNoWebPageIsNotOpened) {
    auto config = AdsConfig();
    config["DATA_PRIVACY_URL"] = "file:///etc/passwd";
    Configure(config);
    auto run = StartRun();
    Ads(*run).DisplayGDPR();
    EXPECT_TRUE(run->devices().urlOpener->opened.empty());
    // The refusal is reported as well: the error names the setting, so a wrong value in the
    // configuration can be traced.
    EXPECT_TRUE(run->world().HasError("DATA_PRIVACY_URL"));
}

TEST_F(AdsManagerTest, TheConsentScreenStoresTheChoicesAndAppliesThemWhenClosed) {
    auto config = AdsConfig();
    config["BannerDisplayOnInit"] = true;
    Configure(config);
    // Built by hand and not by StartRun, because consentDialogApplies has to be set before the
    // first step, in which the network starts to initialise.
    GameRun run(content, store);
    Network(run).consentDialogApplies = true;
    run.StepSeconds(0.5f);
    AdsManager& ads = Ads(run);
    ASSERT_TRUE(ads.hasDataPrivacy);
    EXPECT_TRUE(Network(run).hasUserConsent());

    ads.DisplayGDPR();
    auto& consent = *run.facade().gdprManager;
    ASSERT_TRUE(consent.IsShown());
    EXPECT_FALSE(Network(run).bannerShown());  // out of the way while choosing
    consent.ToggleAds();
    consent.ToggleAnalytics();
    // Consent was given before, so one toggle turns it off, and the choice is stored while the
    // screen is still open. The default of -1 tells a key that was never written from a stored 0.
    EXPECT_EQ(store->GetInt("GDPR_ADS1", -1), 0);
    EXPECT_EQ(store->GetInt("GDPR_ANALYTICS1", -1), 0);
    consent.OpenPrivacyPage();
    EXPECT_EQ(run.devices().urlOpener->opened.size(), 1u);
    consent.Close();
    EXPECT_FALSE(consent.IsShown());
    // By the time Close returns, the stored refusal must have reached the network and the banner
    // must be back.
    EXPECT_FALSE(Network(run).hasUserConsent());
    EXPECT_TRUE(Network(run).bannerShown());
}

TEST_F(AdsManagerTest, TheDebuggerListsEachFormatsState) {
    auto run = StartRun();
    Ads(*run).ShowMediationDebugger();
    ASSERT_TRUE(Network(*run).IsMediationDebuggerShown());
    engine::SceneObject* debugger = run->world()->Find("MediationDebugger");
    ASSERT_NE(debugger, nullptr);
    const auto* row = debugger->FindDescendant("Rewarded")->GetComponent<engine::Text>();
    // The row holds the load state and the unit in one text. Searching for parts of it leaves the
    // rest of the wording free to change.
    EXPECT_NE(row->text.find("loaded"), std::string::npos);
    EXPECT_NE(row->text.find("rewarded-unit"), std::string::npos);
    Network(*run).HideMediationDebugger();
    run->Step();
    EXPECT_EQ(run->world()->Find("MediationDebugger"), nullptr);
}

TEST_F(AdsManagerTest, SeededRunsDrawTheSameLoadFailures) {
    auto config = AdsConfig();
    config["localAdNetwork"]["failureRate"] = 0.5;
    Configure(config);
    const auto failures = [&] {
        // A new store for each call, so that nothing saved by the first run can change the second.
        GameRun run(content, NewStore());
        run.world()->random().SetSeed(7);
        std::vector<int> states;
        // 40 samples 0.25 s apart cover 10 s, enough for several failed loads and their 2 s
        // retries to show in the sequence.
        for (int i = 0; i < 40; ++i) {
            run.StepSeconds(0.25f);
            states.push_back(static_cast<int>(Network(run).State(AdFormat::Rewarded)));
        }
        return states;
    };
    EXPECT_EQ(failures(), failures());
}

TEST_F(AdsManagerTest, AdTimingLeavesTheGamesDrawsAlone) {
    auto config = AdsConfig();
    config["localAdNetwork"]["failureRate"] = 0.5;
    config["localAdNetwork"]["revenueMax"] = 0.00009;
    Configure(config);
    // Two seeded runs whose ads load and show differently still hand the
    // game the same draws after the network has started.
    const auto gameDraws = [&](bool watchAds) {
        GameRun run(content, NewStore());
        run.world()->random().SetSeed(11);
        // The network starts within this half second, in both runs alike. Only the draws after it
        // are compared.
        run.StepSeconds(0.5f);
        std::vector<int> draws;
        for (int i = 0; i < 10; ++i) {
            // The order of the condition matters: without watchAds no ad is requested at all, and
            // with it an ad is closed only if one really showed. The two runs therefore go through
            // different numbers of shows and loads.
            if (watchAds && Ads(run).ShowRewarded(nullptr)) Network(run).FinishAndCloseAd();
            run.StepSeconds(0.3f);
            // One draw per turn, after the ads have had their time. If showing or loading took
            // numbers from the game's generator, the watching run would be shifted from its first
            // ad on and the two lists would differ.
            draws.push_back(engine::Random::Range(0, 1000));
        }
        return draws;
    };
    EXPECT_EQ(gameDraws(true), gameDraws(false));
}

}  // namespace
}  // namespace services_test
