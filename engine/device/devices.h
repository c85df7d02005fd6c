#pragma once
// The devices the game reaches through the engine. Each has a real backend in
// platform/ and a null one (engine/device/null_devices.h) that records what it
// was asked, for tests and headless runs.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_list.h"

namespace engine {

class EncodedClip;

// A sound: interleaved 16-bit PCM, either decoded already (`samples`) or kept
// as its file (`encoded`) and decoded when a real device first plays it
// (engine/data/encoded_clip.h). A long one is `streamed`: the device decodes
// it a block at a time while it plays instead of holding all of it.
struct AudioClipData {
    std::string name;
    int channels = 1;
    int sampleRate = 44100;
    std::vector<std::int16_t> samples;
    std::int64_t frames = -1;  // samples per channel; -1 = samples.size() / channels
    bool streamed = false;
    std::shared_ptr<EncodedClip> encoded;
    std::uint64_t id = 0;  // set with NextResourceId() by the loader
    std::int64_t frameCount() const {
        if (frames >= 0) return frames;
        return channels > 0 ? static_cast<std::int64_t>(samples.size()) / channels : 0;
    }
    float length() const {
        return sampleRate > 0 ? static_cast<float>(frameCount()) / static_cast<float>(sampleRate) : 0.0f;
    }
};
using AudioClipPtr = std::shared_ptr<const AudioClipData>;

using AudioSourceId = std::uint32_t;

struct AudioSourceParams {
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    float spatialBlend = 0.0f;  // 0 = 2D, 1 = 3D
    glm::vec3 position{0.0f};
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    float rolloff = 1.0f;
};

class IAudioDevice {
public:
    virtual ~IAudioDevice() = default;
    virtual AudioSourceId CreateSource() = 0;
    virtual void DestroySource(AudioSourceId source) = 0;
    virtual void SetParams(AudioSourceId source, const AudioSourceParams& params) = 0;
    // Plays `clip` on the source, replacing what it played.
    virtual void Play(AudioSourceId source, const AudioClipPtr& clip) = 0;
    // Plays `clip` once on top of whatever the source plays (overlapping).
    virtual void PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) = 0;
    virtual void Pause(AudioSourceId source) = 0;
    virtual void UnPause(AudioSourceId source) = 0;
    virtual void Stop(AudioSourceId source) = 0;
    virtual bool IsPlaying(AudioSourceId source) const = 0;
    virtual void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) = 0;
    // Once a frame: reclaims finished one-shot voices.
    virtual void Update() = 0;
    // The whole device falls silent while the game is paused: every sound
    // holds its place and goes on when resumed, and sources still read as
    // playing, so the game sees nothing end. Independent of Pause / UnPause.
    virtual void SetSuspended(bool suspended) = 0;
};

enum class HapticPreset { Light, Medium, Heavy, Soft, Rigid, Failure, Selection, Success, Warning };
const char* HapticPresetName(HapticPreset preset);

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void Play(HapticPreset preset) = 0;
};

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // Opens a web address in the user's browser; never through a shell.
    virtual bool Open(const std::string& url) = 0;
};

// The system language as a lower-case ISO 639-1 code ("fr", "en", "pt"), or ""
// when unknown.
class ISystemLanguage {
public:
    virtual ~ISystemLanguage() = default;
    virtual std::string LanguageCode() const = 0;
};

struct LocalDate {
    int year = 1970;
    int month = 1;  // 1..12
    int day = 1;    // 1..31
};

class IClock {
public:
    virtual ~IClock() = default;
    virtual LocalDate Today() const = 0;            // the device's local date
    virtual std::int64_t UtcSeconds() const = 0;    // seconds since 1970-01-01 UTC
};

// The devices of one run. The app fills it with real or null backends.
struct Devices {
    std::shared_ptr<IAudioDevice> audio;
    std::shared_ptr<IHaptics> haptics;
    std::shared_ptr<IUrlOpener> urlOpener;
    std::shared_ptr<ISystemLanguage> language;
    std::shared_ptr<IClock> clock;
    std::shared_ptr<IRenderer> renderer;  // engine/render/render_list.h
};

}  // namespace engine
