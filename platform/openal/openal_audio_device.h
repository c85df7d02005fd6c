#pragma once
// IAudioDevice on OpenAL Soft. Each game audio source owns one OpenAL voice
// for what it plays; one-shots borrow voices from a shared pool so they can
// overlap, and follow their source's pause, unpause and stop. Each clip is
// uploaded once and kept by clip id, decoded on its first play; a streamed
// clip (a music) is decoded while it plays, into a few buffers queued on its
// voice and refilled by Update. Suspending pauses the whole device.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/device/devices.h"

namespace platform::openal {

class OpenAlAudioDevice : public engine::IAudioDevice {
public:
    // Null with one warning line when there is no audio device; the caller
    // then runs the game silent on the null device.
    // `streamBlockFrames`: frames in each of a stream's queued buffers (8192
    // frames at 44.1 kHz is 0.19 s; four of them outlast any frame).
    static std::unique_ptr<OpenAlAudioDevice> Open(int oneShotVoices = 32, int streamBlockFrames = 8192);
    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    engine::AudioSourceId CreateSource() override;
    void DestroySource(engine::AudioSourceId source) override;
    void SetParams(engine::AudioSourceId source, const engine::AudioSourceParams& params) override;
    void Play(engine::AudioSourceId source, const engine::AudioClipPtr& clip) override;
    void PlayOneShot(engine::AudioSourceId source, const engine::AudioClipPtr& clip, float volumeScale) override;
    void Pause(engine::AudioSourceId source) override;
    void UnPause(engine::AudioSourceId source) override;
    void Stop(engine::AudioSourceId source) override;
    bool IsPlaying(engine::AudioSourceId source) const override;
    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;
    void Update() override;
    // Pauses the whole device where OpenAL Soft can (ALC_SOFT_pause_device);
    // elsewhere the listener is muted instead.
    void SetSuspended(bool suspended) override;
    bool suspended() const;

    std::size_t uploadedClips() const { return _buffers.size() + _unnamedBuffers.size(); }
    std::size_t busyOneShotVoices() const;
    // Whether the source plays a stream (it is dropped once played to its end or stopped).
    bool streaming(engine::AudioSourceId source) const;

private:
    struct Impl;
    explicit OpenAlAudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
    std::uint32_t BufferFor(const engine::AudioClipPtr& clip);
    void StartStream(engine::AudioSourceId source, const engine::AudioClipData& clip);
    bool FillStreamBuffer(engine::AudioSourceId source, std::uint32_t buffer);
    void Refill(engine::AudioSourceId source);
    void StopStream(engine::AudioSourceId source);

    std::unordered_map<std::uint64_t, std::uint32_t> _buffers;
    std::vector<std::pair<std::weak_ptr<const engine::AudioClipData>, std::uint32_t>> _unnamedBuffers;
};

}  // namespace platform::openal
