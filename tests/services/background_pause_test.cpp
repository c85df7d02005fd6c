// A game in the background and a full-screen ad: each stops time its own way,
// and neither undoes the other.

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "services/ads_manager.h"
#include "services/local_ad_network.h"
#include "services/sound_manager.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::AdsManager;
using Pendra::GameUtils::LocalAdNetwork;

engine::InputFrame Window(engine::WindowEvent event) {
    engine::InputFrame input;
    input.window.push_back(event);
    return input;
}

TEST(BackgroundPauseTest, ComingBackDuringAnInterstitialKeepsItFrozenAndItsCountdownWhereItWas) {
    Content content;
    content.WriteClip("Sounds/Musics/game.wav");
    content.WriteJson("PDConfig.json", AdsConfig());
    GameRun run(content, NewStore());
    run.world()->SetPauseInBackground(true);
    run.StepSeconds(0.5f);
    AdsManager& ads = *run.facade().adsManager;
    LocalAdNetwork& network = *ads.network;
    run.facade().soundManager->PlayMusic("game", 0.3f);
    ads.delayInterstitialOverride = 0.0f;
    ads.delayInterstitial = 0.0f;
    ads.ShowInterstitial(nullptr);  // the first request of a run is refused
    int continued = 0;
    ASSERT_TRUE(ads.ShowInterstitial([&] { ++continued; }));
    ASSERT_FLOAT_EQ(run.world()->clock().timeScale(), 0.0f);

    // The player looks away for ten seconds, a second into the ad's two.
    run.StepSeconds(1.0f);
    run.world().StepWithInput(Window(engine::WindowEvent::FocusLost));
    ASSERT_TRUE(run.world()->applicationPaused());
    EXPECT_TRUE(run.devices().audio->suspended());
    run.StepSeconds(10.0f);
    run.world().StepWithInput(Window(engine::WindowEvent::FocusGained));
    EXPECT_FALSE(run.world()->applicationPaused());
    EXPECT_FALSE(run.devices().audio->suspended());

    // Still the ad's frozen time, and its countdown did not run out unseen.
    EXPECT_FLOAT_EQ(run.world()->clock().timeScale(), 0.0f);
    EXPECT_TRUE(network.IsShowing());
    EXPECT_FALSE(network.CanClose());
    EXPECT_TRUE(run.facade().soundManager->musicPlayer()->isPaused());

    run.StepSeconds(1.1f);
    ASSERT_TRUE(network.CanClose());
    network.CloseAd();
    EXPECT_EQ(continued, 1);
    EXPECT_FLOAT_EQ(run.world()->clock().timeScale(), 1.0f);
    EXPECT_FALSE(run.facade().soundManager->musicPlayer()->isPaused());
}

}  // namespace
}  // namespace services_test
