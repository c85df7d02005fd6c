/*
 * Drives an OpenAlAudioDevice through its public calls and checks what it reports back: whether a
 * source plays or streams, how many clips were uploaded, how many one-shot voices are busy. Some
 * tests play sine clips built in memory, others an Ogg fixture, as a stream or as an effect
 * decoded on demand. Sounds start with Play or PlayOneShot on a created source; after that Update
 * has to be called regularly, since it reclaims finished one-shot voices and refills stream
 * queues. Playback runs in real time, so clip lengths and waits are chosen against each other.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "engine/data/encoded_clip.h"
#include "engine/render/render_list.h"
#include "platform/openal/openal_audio_device.h"

namespace platform::openal {
namespace {

// Each call takes a fresh resource id, so two tones count as two clips even when their samples are
// equal. The length is in frames, and a frame holds one sample per channel: 0.2 s in stereo is
// 4410 frames and 8820 samples.
engine::AudioClipPtr Tone(float seconds, int channels = 1) {
    auto clip = std::make_shared<engine::AudioClipData>();
    clip->name = "tone";
    clip->channels = channels;
    clip->sampleRate = 22050;
    const int frames = static_cast<int>(seconds * 22050.0f);
    for (int i = 0; i < frames * channels; ++i) {
        // The peak of 8000 stays well inside the 16-bit range, so the cast cannot overflow.
        clip->samples.push_back(static_cast<std::int16_t>(8000.0 * std::sin(i * 0.05)));
    }
    clip->id = engine::NextResourceId();
    return clip;
}

class OpenAlTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = OpenAlAudioDevice::Open(4);
        // A skip in SetUp also keeps the test body from running, which is why the bodies use the
        // device without a null check.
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
    // A new clip on the same source adds to the count, so uploads are counted per clip and not per
    // source.
    device->Play(source, Tone(0.2f, 2));
    EXPECT_EQ(device->uploadedClips(), 2u);
}

// With both ids at 0 the id cannot tell the clips apart. Were 0 used as a key, b would pass for a
// and the count would be 1; were a uploaded again on its second play, it would be 3.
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
    // Two seconds is far longer than the test runs, so a voice that goes idle was stopped by a
    // call and did not simply reach its end.
    const auto clip = Tone(2.0f);
    const auto source = device->CreateSource();
    device->PlayOneShot(source, clip, 1.0f);
    device->PlayOneShot(source, clip, 1.0f);
    EXPECT_EQ(device->busyOneShotVoices(), 2u);
    // Play was not called on this source, so IsPlaying has to take its one-shot voices into
    // account too.
    EXPECT_TRUE(device->IsPlaying(source));
    device->Pause(source);
    EXPECT_FALSE(device->IsPlaying(source));
    device->Update();
    EXPECT_EQ(device->busyOneShotVoices(), 2u) << "paused voices are not reclaimed";
    device->UnPause(source);
    EXPECT_TRUE(device->IsPlaying(source));
    device->Stop(source);
    EXPECT_FALSE(device->IsPlaying(source));
    // Stop gives the voices back at once; no Update is needed in between.
    EXPECT_EQ(device->busyOneShotVoices(), 0u);
}

TEST_F(OpenAlTest, AFullPoolDropsTheExtraOneShotAndStopIsPerSource) {
    const auto clip = Tone(2.0f);
    const auto a = device->CreateSource(), b = device->CreateSource();
    for (int i = 0; i < 3; ++i) device->PlayOneShot(a, clip, 1.0f);
    device->PlayOneShot(b, clip, 1.0f);
    device->PlayOneShot(b, clip, 1.0f);  // the pool holds four
    EXPECT_EQ(device->busyOneShotVoices(), 4u);
    // Source a holds three voices and b one, since b's second shot found no free voice. Had that
    // shot pushed out one of a's voices instead, two would be left here and not one.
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
    // The deadline turns a device that fails to resume into a failed check instead of an endless
    // loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (device->IsPlaying(source) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(device->IsPlaying(source)) << "the clip never went on after resuming";
    // The sound has ended, but its voice counts as free only once Update has reclaimed it.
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
    // Six samples in six channels make one complete frame, and the clip has a valid id, so the
    // channel count is what sets it apart from a playable clip.
    broken->channels = 6;
    broken->samples = {1, 2, 3, 4, 5, 6};
    broken->id = engine::NextResourceId();
    const auto other = device->CreateSource();
    device->Play(other, broken);
    EXPECT_FALSE(device->IsPlaying(other));
    device->DestroySource(source);
    // A destroyed source's id may still be asked about, and answers as not playing.
    EXPECT_FALSE(device->IsPlaying(source));
}

// ---- streamed sounds ----

namespace stream_test {

std::shared_ptr<const std::vector<std::uint8_t>> FileBytes(const std::filesystem::path& file) {
    // Binary mode keeps the bytes exactly as stored. A file that cannot be opened gives an empty
    // vector, not an error.
    std::ifstream in(file, std::ios::binary);
    return std::make_shared<const std::vector<std::uint8_t>>(std::istreambuf_iterator<char>(in),
                                                             std::istreambuf_iterator<char>());
}

// A quarter second of a 440 Hz tone, stereo at 22050 Hz, played as a music is.
engine::AudioClipPtr StreamedTone() {
    const auto file = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "tests/engine/data/fixtures/tone_stereo_22050.ogg";
    auto clip = std::make_shared<engine::AudioClipData>();
    clip->name = "tone";
    clip->channels = 2;
    clip->sampleRate = 22050;
    clip->streamed = true;
    // The samples stay empty: the sound exists only as Ogg bytes, which the device decodes while
    // it plays.
    clip->encoded = std::make_shared<engine::EncodedClip>(file.string(), engine::EncodedClip::Format::Ogg,
                                                          FileBytes(file), true);
    clip->id = engine::NextResourceId();
    return clip;
}

// Keeps the device fed, as the game loop does each frame, for `seconds`.
void Feed(OpenAlAudioDevice& device, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        device.Update();
        // A 512-frame buffer lasts about 23 ms at 22050 Hz, so a 4 ms pause leaves several updates
        // per buffer and the queue does not run dry.
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
}

}  // namespace stream_test

class OpenAlStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Buffers of 512 frames (23 ms): the quarter-second tone needs three
        // refills of the queue, and plays to its end several times a second.
        device = OpenAlAudioDevice::Open(4, 512);
        if (!device) GTEST_SKIP() << "no OpenAL device here (ALSOFT_DRIVERS=null gives a silent one)";
        source = device->CreateSource();
        clip = stream_test::StreamedTone();
    }
    // Starts from default parameters on each call, so a call that changes only the volume has to
    // pass the loop flag again or the stream would stop looping.
    void Params(bool loop, float volume = 1.0f) {
        engine::AudioSourceParams params;
        params.loop = loop;
        params.volume = volume;
        device->SetParams(source, params);
    }
    std::unique_ptr<OpenAlAudioDevice> device;
    engine::AudioSourceId source = 0;
    engine::AudioClipPtr clip;
};

TEST_F(OpenAlStreamTest, ALoopingStreamGoesOnPastTheEndOfItsFileAndIsNeverDecodedWhole) {
    Params(true);
    device->Play(source, clip);
    EXPECT_TRUE(device->streaming(source));
    stream_test::Feed(*device, 1.2);  // nearly five times the tone's length
    EXPECT_TRUE(device->IsPlaying(source));
    EXPECT_TRUE(device->streaming(source));
    EXPECT_FALSE(clip->encoded->decoded()) << "a stream decodes a block at a time";
    // Streamed blocks are not counted as uploaded clips.
    EXPECT_EQ(device->uploadedClips(), 0u);
}

TEST_F(OpenAlStreamTest, AStreamThatDoesNotLoopEndsAndLetsGoOfItsBuffers) {
    Params(false);
    device->Play(source, clip);
    // Over three times the tone's length, which leaves time for the last queued buffers to drain.
    stream_test::Feed(*device, 0.8);
    EXPECT_FALSE(device->IsPlaying(source));
    EXPECT_FALSE(device->streaming(source));
}

TEST_F(OpenAlStreamTest, PausedMutedAndStarvedStreamsComeBack) {
    Params(true);
    device->Play(source, clip);
    stream_test::Feed(*device, 0.1);

    device->Pause(source);
    // Update keeps running during the pause and must not start the voice again, although it does
    // restart one that ran dry, as the stall below shows.
    stream_test::Feed(*device, 0.4);
    EXPECT_FALSE(device->IsPlaying(source)) << "paused";
    EXPECT_TRUE(device->streaming(source)) << "a pause keeps the place in the file";
    device->UnPause(source);
    stream_test::Feed(*device, 0.1);
    EXPECT_TRUE(device->IsPlaying(source));

    // The music switch off: silent, still looping.
    Params(true, 0.0f);
    stream_test::Feed(*device, 0.6);
    EXPECT_TRUE(device->IsPlaying(source));
    Params(true, 1.0f);

    // A frame far longer than the queue (a stall): the voice runs dry, then goes on.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // A single Update has to both refill the queue and restart the voice, as the check follows
    // directly.
    device->Update();
    EXPECT_TRUE(device->IsPlaying(source));
    stream_test::Feed(*device, 0.3);
    EXPECT_TRUE(device->IsPlaying(source));

    device->Stop(source);
    EXPECT_FALSE(device->IsPlaying(source));
    EXPECT_FALSE(device->streaming(source));
}

TEST_F(OpenAlStreamTest, SuspendingTheDeviceKeepsTheStreamAndItsPlace) {
    Params(true);
    device->Play(source, clip);
    device->SetSuspended(true);
    // Updates go on while the device is suspended. The 0.4 s after resuming is longer than the
    // tone, so the stream must be refilled and loop again to be still playing at the end.
    stream_test::Feed(*device, 0.4);
    device->SetSuspended(false);
    stream_test::Feed(*device, 0.4);
    EXPECT_TRUE(device->IsPlaying(source));
    EXPECT_TRUE(device->streaming(source));
}

TEST_F(OpenAlStreamTest, AnEffectKeptAsItsFileIsDecodedOnItsFirstPlay) {
    const auto file = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "tests/engine/data/fixtures/tone_stereo_22050.ogg";
    auto effect = std::make_shared<engine::AudioClipData>();
    effect->name = "tone";
    effect->channels = 2;
    effect->sampleRate = 22050;
    effect->encoded = std::make_shared<engine::EncodedClip>(file.string(), engine::EncodedClip::Format::Ogg,
                                                            stream_test::FileBytes(file), false);
    effect->id = engine::NextResourceId();
    EXPECT_FALSE(effect->encoded->decoded());
    // Decoding happens inside this call, so the checks below need no Update or wait.
    device->PlayOneShot(source, effect, 1.0f);
    EXPECT_TRUE(effect->encoded->decoded());
    EXPECT_EQ(device->uploadedClips(), 1u);
    EXPECT_EQ(effect->encoded->bytes(), nullptr) << "an effect's file is let go once decoded";
    EXPECT_TRUE(device->IsPlaying(source));
}

}  // namespace
}  // namespace platform::openal
