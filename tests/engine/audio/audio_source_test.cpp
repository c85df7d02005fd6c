/*
 * Runs AudioSource components against a null audio device that records what it is asked to play,
 * so the tests read back clip, volume and loop flag instead of listening. The device also counts
 * live sources, which shows that a source's voice comes and goes with its component. Where a
 * device set is used it is declared before the world, so it still exists while the world is torn
 * down.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/device/null_devices.h"
#include "support/test_world.h"

namespace {

engine::AudioClipPtr Clip(const std::string& name) {
    auto clip = std::make_shared<engine::AudioClipData>();
    clip->name = name;
    clip->samples.assign(100, 0);
    return clip;
}

TEST(AudioSourceTest, AVoiceLivesWithItsObjectAndACopyHasItsOwn) {
    engine::NullDevices devices;
    testing_support::TestWorld world(devices.devices());
    engine::SceneObject& object = world.Object("Player");
    auto& source = object.AddComponent<engine::AudioSource>();
    source.clip = Clip("menu");
    source.volume = 0.3f;
    source.loop = true;
    EXPECT_EQ(devices.audio->liveSources(), 1u);
    source.Play();
    ASSERT_EQ(devices.audio->plays().size(), 1u);
    EXPECT_EQ(devices.audio->plays()[0].clip, "menu");
    EXPECT_FLOAT_EQ(devices.audio->plays()[0].volume, 0.3f);
    EXPECT_TRUE(devices.audio->plays()[0].loop);
    EXPECT_TRUE(source.isPlaying());
    source.Pause();
    EXPECT_TRUE(source.isPaused());
    EXPECT_FALSE(source.isPlaying());
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());

    engine::SceneObject* copy = world->Instantiate(&object);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(devices.audio->liveSources(), 2u);
    auto* copied = copy->GetComponent<engine::AudioSource>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FLOAT_EQ(copied->volume, 0.3f);
    // The original is playing at this point: a copy takes over settings such as the volume, not
    // the playback.
    EXPECT_FALSE(copied->isPlaying());

    world->DestroyImmediate(copy);
    world->DestroyImmediate(&object);
    EXPECT_EQ(devices.audio->liveSources(), 0u);
}

TEST(AudioSourceTest, OneShotsOverlapAndScaleTheVolume) {
    engine::NullDevices devices;
    testing_support::TestWorld world(devices.devices());
    auto& source = world.Object("Effects").AddComponent<engine::AudioSource>();
    source.volume = 0.5f;
    // One-shot volume is the source's volume times the argument: 0.5 * 0.5 = 0.25, then 0.5 * 1.0
    // = 0.5. The second call adds a play and does not replace the first.
    source.PlayOneShot(Clip("coin"), 0.5f);
    source.PlayOneShot(Clip("coin"), 1.0f);
    const auto plays = devices.audio->plays();
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[0].call, engine::AudioCall::PlayOneShot);
    EXPECT_FLOAT_EQ(plays[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(plays[1].volume, 0.5f);
}

TEST(AudioSourceTest, WithoutAnAudioDeviceNothingHappens) {
    // An empty device set leaves the world without audio, so both play calls must simply do
    // nothing.
    testing_support::TestWorld world{engine::Devices{}};
    auto& source = world.Object("Silent").AddComponent<engine::AudioSource>();
    source.clip = Clip("menu");
    source.Play();
    source.PlayOneShot(Clip("coin"));
    EXPECT_FALSE(source.isPlaying());
}

}  // namespace
