/*
 * Plays effects and music through the sound manager of a running game and checks what reaches a
 * recording audio device. A request passes the switches and the repeat limit, then finds or makes
 * a player for its effect and key, and the player's call lands in the device's list. The tests
 * read that list together with the traces and the manager's own count of live players. Music has a
 * single player, which is paused and resumed when the switch changes.
 */
#include "services/sound_manager.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "services/pd_data_manager.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::SoundManager;

// Writes two effects and two music clips before a test starts its run; any other name counts as
// missing.
class SoundManagerTest : public ::testing::Test {
protected:
    SoundManagerTest() {
        content.WriteClip("Sounds/Effects/button.wav");
        content.WriteClip("Sounds/Effects/coin.wav");
        content.WriteClip("Sounds/Musics/menu.wav");
        content.WriteClip("Sounds/Musics/game.wav");
    }
    // Holds all plays since the run began, so the expected sizes grow through a test.
    std::vector<engine::AudioRecord> Plays(GameRun& run) const { return run.devices().audio->plays(); }

    Content content;
    std::shared_ptr<engine::MemorySettingsStore> store = NewStore();
};

TEST_F(SoundManagerTest, AnEffectAskedTwiceWithinDeltaUnderOnePlayKeyPlaysOnce) {
    GameRun run(content, store);
    SoundManager& sound = *run.facade().soundManager;
    sound.PlayEffect("button", 0.8f, "", 0.03f);
    sound.PlayEffect("button", 0.8f, "", 0.03f);
    ASSERT_EQ(Plays(run).size(), 1u);
    EXPECT_EQ(Plays(run)[0].clip, "button");
    EXPECT_EQ(Plays(run)[0].call, engine::AudioCall::PlayOneShot);
    EXPECT_FLOAT_EQ(Plays(run)[0].volume, 0.8f);

    // Another key is another player; after delta the first key plays again.
    sound.PlayEffect("button", 1.0f, "other", 0.03f);
    EXPECT_EQ(Plays(run).size(), 2u);
    // Two frames last longer than the 0.03 second delta, so the first key is free again.
    run.Step(2);
    sound.PlayEffect("button", 1.0f, "", 0.03f);
    EXPECT_EQ(Plays(run).size(), 3u);

    EXPECT_TRUE(sound.LivePlayer("button"));
    // A player is filed under the effect's name followed directly by the key: "button" and "other"
    // give "buttonother", and an empty key leaves the bare name.
    EXPECT_TRUE(sound.LivePlayer("buttonother"));
    EXPECT_EQ(sound.LivePlayer("button")->gameObject().name, "AudioSourceEffects-button");
    // Three plays but two players, because the third play reuses the first player. The request
    // that was dropped leaves no trace entry either.
    EXPECT_EQ(sound.livePlayerCount(), 2u);
    const auto traced = run.Trace("sound");
    ASSERT_EQ(traced.size(), 3u);
    EXPECT_EQ(traced[0].at("name"), "button");
    EXPECT_FLOAT_EQ(traced[0].at("volume").get<float>(), 0.8f);
    EXPECT_FLOAT_EQ(traced[0].at("pitch").get<float>(), 1.0f);
}

TEST_F(SoundManagerTest, TheDeltaRunsInRealTimeWhileGameTimeIsFrozen) {
    GameRun run(content, store);
    SoundManager& sound = *run.facade().soundManager;
    sound.PlayEffect("coin", 1.0f, "", 0.1f);
    // Game time stands still from here. If the delta were counted in it, the 0.2 real seconds
    // below would not count and the second play would be dropped.
    run.world()->clock().SetTimeScale(0.0f);
    run.StepSeconds(0.2f);
    sound.PlayEffect("coin", 1.0f, "", 0.1f);
    EXPECT_EQ(Plays(run).size(), 2u);
}

TEST_F(SoundManagerTest, WithTheSwitchOffNothingPlaysAndNoPlayerIsMade) {
    GameRun run(content, store);
    SoundManager& sound = *run.facade().soundManager;
    run.facade().dataManager->SetSoundEffect(false);
    // The count of children shows that a muted request stops before it makes a player object, not
    // just before the sound.
    const std::size_t childrenBefore = sound.gameObject().childCount();
    sound.PlayEffect("button", 1.0f, "", 0.03f);
    sound.PlayEffect("coin", 1.0f, 1.2f, true, "", 0.03f);
    EXPECT_TRUE(Plays(run).empty());
    EXPECT_EQ(sound.livePlayerCount(), 0u);
    EXPECT_EQ(sound.gameObject().childCount(), childrenBefore);
    EXPECT_EQ(sound.gameObject().FindDescendant("AudioSourceEffects-button"), nullptr);
}

TEST_F(SoundManagerTest, TheConfigurationSwitchTurnsEffectsOffToo) {
    content.WriteJson("PDConfig.json", {{"SoundEffect", false}});
    GameRun run(content, store);
    run.facade().soundManager->PlayEffect("button", 1.0f, "", 0.03f);
    EXPECT_TRUE(Plays(run).empty());
}

TEST_F(SoundManagerTest, AMissingEffectIsAnErrorAndPlaysNothing) {
    GameRun run(content, store);
    run.facade().soundManager->PlayEffect("trap-down", 1.0f, "", 0.03f);
    EXPECT_TRUE(Plays(run).empty());
    // A missing clip is reported in the log and the call returns normally, so the game goes on
    // without the sound.
    EXPECT_TRUE(run.world().HasError("[SOUNDMANAGER] EFFECT NOT FOUND trap-down"));
    run.facade().soundManager->PlayMusic("credits", 0.3f);
    EXPECT_TRUE(run.world().HasError("[SOUNDMANAGER] MUSIC NOT FOUND credits"));
}

TEST_F(SoundManagerTest, ALoopingEffectSetsItsClipAndPitch) {
    GameRun run(content, store);
    run.facade().soundManager->PlayEffect("coin", 0.5f, 1.5f, true, "loop", 0.03f);
    ASSERT_EQ(Plays(run).size(), 1u);
    // A looping effect goes through Play, which uses the source's own clip, loop flag and pitch;
    // the plain effect in the first test goes through PlayOneShot.
    EXPECT_EQ(Plays(run)[0].call, engine::AudioCall::Play);
    EXPECT_TRUE(Plays(run)[0].loop);
    EXPECT_FLOAT_EQ(Plays(run)[0].pitch, 1.5f);
}

TEST_F(SoundManagerTest, ADestroyedPlayerLeavesTheDictionary) {
    GameRun run(content, store);
    SoundManager& sound = *run.facade().soundManager;
    engine::SceneObject& parent = run.world().Object("Trap");
    // This form hangs the player under the given object and makes it a sound in space, heard up to
    // a distance of 8. The player then lives only as long as that object.
    sound.PlayEffect("coin", 1.0f, 1.0f, false, engine::Ref<engine::SceneObject>(parent), 8.0f, "", 0.03f);
    const auto player = sound.LivePlayer("coin");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->gameObject().parent(), &parent);
    EXPECT_FLOAT_EQ(player->source()->maxDistance, 8.0f);
    EXPECT_FLOAT_EQ(player->source()->spatialBlend, 1.0f);
    run.world()->Destroy(&parent);
    run.Step();
    EXPECT_EQ(sound.livePlayerCount(), 0u);
    // The same name must get a new player now; a stale entry would point to the destroyed one.
    sound.PlayEffect("coin", 1.0f, "", 0.03f);
    EXPECT_EQ(Plays(run).size(), 2u);
}

TEST_F(SoundManagerTest, MusicFollowsTheSwitch) {
    GameRun run(content, store);
    SoundManager& sound = *run.facade().soundManager;
    sound.PlayMusic("menu", 0.3f);
    ASSERT_TRUE(sound.musicPlayer());
    EXPECT_EQ(sound.musicPlayer()->gameObject().name, "AudioSourceMusics");
    EXPECT_TRUE(sound.musicPlayer()->loop);
    ASSERT_EQ(Plays(run).size(), 1u);
    EXPECT_EQ(Plays(run)[0].clip, "menu");
    EXPECT_FLOAT_EQ(Plays(run)[0].volume, 0.3f);
    EXPECT_EQ(run.Trace("music").size(), 1u);

    // Off: the music pauses, a new music request leaves it untouched.
    run.facade().dataManager->ToggleSoundMusic();
    // The toggle changes the stored value, and this call then brings the player in line with it.
    sound.CheckStartStopMusic();
    EXPECT_TRUE(sound.musicPlayer()->isPaused());
    sound.PlayMusic("game", 0.3f);
    EXPECT_EQ(Plays(run).size(), 1u);
    // The refused request must not replace the current music, or switching on again would resume
    // under the wrong name.
    EXPECT_EQ(sound.currentMusic(), "menu");
    // The end of an ad does not bring it back while the switch is off.
    sound.UnPauseMusic();
    EXPECT_TRUE(sound.musicPlayer()->isPaused());

    run.facade().dataManager->ToggleSoundMusic();
    sound.CheckStartStopMusic();
    EXPECT_FALSE(sound.musicPlayer()->isPaused());
    EXPECT_TRUE(sound.musicPlayer()->isPlaying());
}

}  // namespace
}  // namespace services_test
