#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/render/render_list.h"
#include "platform/openal/openal_audio_device.h"

namespace platform::openal {
namespace {

engine::AudioClipPtr Tone(float seconds, int channels = 1) {
    auto clip = std::make_shared<engine::AudioClipData>();
    clip->name = "tone";
    clip->channels = channels;
    clip->sampleRate = 22050;
    const int frames = static_cast<int>(seconds * 22050.0f);
    for (int i = 0; i < frames * channels; ++i) {
        clip->samples.push_back(static_cast<std::int16_t>(8000.0 * std::sin(i * 0.05)));
    }
    clip->id = engine::NextResourceId();
    return clip;
}

class OpenAlTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = OpenAlAudioDevice::Open(4);
        if (!device) GTEST_SKIP() << "no OpenAL device here (ALSOFT_DRIVERS=null gives a silent one)";
    }
    std::unique_ptr<OpenAlAudioDevice> device;
};

TEST_F(OpenAlTest, EachClipIsUploadedOnce) {
    const auto clip = Tone(0.5f);
    const auto source = device->CreateSource();
    device->Play(source, clip);
    device->Play(source, clip);
    device->PlayOneShot(source, clip, 0.5f);
    EXPECT_EQ(device->uploadedClips(), 1u);
    device->Play(source, Tone(0.2f, 2));
    EXPECT_EQ(device->uploadedClips(), 2u);
}

TEST_F(OpenAlTest, ClipsWithoutAnIdAreStillToldApart) {
    auto a = std::make_shared<engine::AudioClipData>(*Tone(0.2f));
    auto b = std::make_shared<engine::AudioClipData>(*Tone(0.3f));
    a->id = b->id = 0;
    const auto source = device->CreateSource();
    device->Play(source, a);
    device->Play(source, b);
    device->Play(source, a);
    EXPECT_EQ(device->uploadedClips(), 2u);
}

TEST_F(OpenAlTest, OneShotsOverlapAndFollowTheirSource) {
    const auto clip = Tone(2.0f);
    const auto source = device->CreateSource();
    device->PlayOneShot(source, clip, 1.0f);
    device->PlayOneShot(source, clip, 1.0f);
    EXPECT_EQ(device->busyOneShotVoices(), 2u);
    EXPECT_TRUE(device->IsPlaying(source));
    device->Pause(source);
    EXPECT_FALSE(device->IsPlaying(source));
    device->Update();
    EXPECT_EQ(device->busyOneShotVoices(), 2u) << "paused voices are not reclaimed";
    device->UnPause(source);
    EXPECT_TRUE(device->IsPlaying(source));
    device->Stop(source);
    EXPECT_FALSE(device->IsPlaying(source));
    EXPECT_EQ(device->busyOneShotVoices(), 0u);
}

TEST_F(OpenAlTest, AFullPoolDropsTheExtraOneShotAndStopIsPerSource) {
    const auto clip = Tone(2.0f);
    const auto a = device->CreateSource(), b = device->CreateSource();
    for (int i = 0; i < 3; ++i) device->PlayOneShot(a, clip, 1.0f);
    device->PlayOneShot(b, clip, 1.0f);
    device->PlayOneShot(b, clip, 1.0f);  // the pool holds four
    EXPECT_EQ(device->busyOneShotVoices(), 4u);
    device->Stop(a);
    EXPECT_EQ(device->busyOneShotVoices(), 1u);
    EXPECT_TRUE(device->IsPlaying(b));
}

// The mixer runs in real time, so this one waits: a clip of 50 ms still plays
// after a suspended quarter second, and ends soon after the device resumes.
TEST_F(OpenAlTest, ASuspendedDeviceHoldsItsSoundsUntilResumed) {
    const auto source = device->CreateSource();
    device->PlayOneShot(source, Tone(0.05f), 1.0f);
    device->SetSuspended(true);
    EXPECT_TRUE(device->suspended());
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    device->Update();
    EXPECT_TRUE(device->IsPlaying(source)) << "the clip ran on while suspended";
    EXPECT_EQ(device->busyOneShotVoices(), 1u);

    device->SetSuspended(false);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (device->IsPlaying(source) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(device->IsPlaying(source)) << "the clip never went on after resuming";
    device->Update();
    EXPECT_EQ(device->busyOneShotVoices(), 0u);
}

TEST_F(OpenAlTest, LoopingSourceKeepsPlayingAndBadClipsStaySilent) {
    const auto source = device->CreateSource();
    engine::AudioSourceParams params;
    params.loop = true;
    params.spatialBlend = 1.0f;
    params.position = {3, 0, 0};
    device->SetParams(source, params);
    device->Play(source, Tone(0.05f));
    EXPECT_TRUE(device->IsPlaying(source));

    auto broken = std::make_shared<engine::AudioClipData>();
    broken->channels = 6;
    broken->samples = {1, 2, 3, 4, 5, 6};
    broken->id = engine::NextResourceId();
    const auto other = device->CreateSource();
    device->Play(other, broken);
    EXPECT_FALSE(device->IsPlaying(other));
    device->DestroySource(source);
    EXPECT_FALSE(device->IsPlaying(source));
}

}  // namespace
}  // namespace platform::openal
