#pragma once
// Devices that do nothing but remember what they were asked: the backends of
// headless runs and of tests, which read the records back.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/devices.h"
#include "engine/render/render_list.h"

namespace engine {

// What a null device remembers: its latest `limit` records, RECORD_LIMIT
// unless the device is told fewer (at least one is kept). A long headless run
// asks for sounds and vibrations for its whole length; a test reads far fewer
// than the limit, and the game itself reads none.
inline constexpr std::size_t RECORD_LIMIT = 4096;
template <class T>
void KeepRecord(std::vector<T>& records, T record, std::size_t limit = RECORD_LIMIT) {
    limit = std::max<std::size_t>(limit, 1);
    if (records.size() >= limit) {
        records.erase(records.begin(),
                      records.begin() + static_cast<std::ptrdiff_t>(std::max<std::size_t>(limit / 2, 1)));
    }
    records.push_back(std::move(record));
}

enum class AudioCall {
    CreateSource, DestroySource, SetParams, Play, PlayOneShot, Pause, UnPause, Stop, Suspend, Resume
};
const char* AudioCallName(AudioCall call);

// One call to the audio device. For Play and PlayOneShot the clip's name and
// the source's volume, pitch and loop at that moment are kept; a one-shot's
// volume is the source's volume times its scale.
struct AudioRecord {
    AudioCall call = AudioCall::CreateSource;
    AudioSourceId source = 0;
    std::string clip;  // Play / PlayOneShot; "" for none
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    float volumeScale = 1.0f;  // PlayOneShot
};

class NullAudioDevice final : public IAudioDevice {
public:
    AudioSourceId CreateSource() override;
    void DestroySource(AudioSourceId source) override;
    void SetParams(AudioSourceId source, const AudioSourceParams& params) override;
    void Play(AudioSourceId source, const AudioClipPtr& clip) override;
    void PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) override;
    void Pause(AudioSourceId source) override;
    void UnPause(AudioSourceId source) override;
    void Stop(AudioSourceId source) override;
    // A source plays from Play until Stop, Pause or FinishClips (no time passes here).
    bool IsPlaying(AudioSourceId source) const override;
    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up) override;
    void Update() override {}
    // Recorded as Suspend / Resume (source 0) when it changes anything.
    void SetSuspended(bool suspended) override;
    bool suspended() const { return _suspended; }

    // Ends every clip that does not loop, as if its time had run out.
    void FinishClips();

    // The calls in order, the latest `recordLimit` of them.
    const std::vector<AudioRecord>& records() const { return _records; }
    std::size_t recordLimit = RECORD_LIMIT;
    // Only the Play and PlayOneShot calls, in order.
    std::vector<AudioRecord> plays() const;
    // The source's current parameters; none for a source never created or destroyed.
    std::optional<AudioSourceParams> params(AudioSourceId source) const;
    std::size_t liveSources() const { return _sources.size(); }
    glm::vec3 listenerPosition() const { return _listenerPosition; }
    void Clear() { _records.clear(); }

private:
    struct Source {
        AudioSourceParams params;
        AudioClipPtr clip;
        bool playing = false;
        bool paused = false;
    };
    AudioRecord& Record(AudioCall call, AudioSourceId source);
    Source* Find(AudioSourceId source);

    AudioSourceId _nextSource = 1;
    std::map<AudioSourceId, Source> _sources;
    std::vector<AudioRecord> _records;
    glm::vec3 _listenerPosition{0.0f};
    bool _suspended = false;
};

class NullHaptics final : public IHaptics {
public:
    void Play(HapticPreset preset) override { KeepRecord(played, preset, recordLimit); }
    // The latest `recordLimit` presets played, in order.
    std::vector<HapticPreset> played;
    std::size_t recordLimit = RECORD_LIMIT;
};

class NullUrlOpener final : public IUrlOpener {
public:
    // Records the address; `result` says what the opener answers.
    bool Open(const std::string& url) override {
        KeepRecord(opened, url, recordLimit);
        return result;
    }
    std::vector<std::string> opened;
    bool result = true;
    std::size_t recordLimit = RECORD_LIMIT;
};

class FixedLanguage final : public ISystemLanguage {
public:
    explicit FixedLanguage(std::string code) : _code(std::move(code)) {}
    std::string LanguageCode() const override { return _code; }

private:
    std::string _code;
};

// A clock that moves only when told to: for the daily features in tests.
class ManualClock final : public IClock {
public:
    ManualClock() = default;
    ManualClock(LocalDate today, std::int64_t utcSeconds) : _today(today), _utcSeconds(utcSeconds) {}

    LocalDate Today() const override { return _today; }
    std::int64_t UtcSeconds() const override { return _utcSeconds; }

    void SetToday(LocalDate today) { _today = today; }
    void SetUtcSeconds(std::int64_t seconds) { _utcSeconds = seconds; }
    // Moves the local date by whole calendar days (negative goes back) and the
    // UTC time by as many times 24 hours.
    void AdvanceDays(int days);
    void AdvanceSeconds(std::int64_t seconds) { _utcSeconds += seconds; }

private:
    LocalDate _today{};
    std::int64_t _utcSeconds = 0;
};

// The machine's own clock and local date.
class SystemClock final : public IClock {
public:
    LocalDate Today() const override;
    std::int64_t UtcSeconds() const override;
};

// A date moved by whole days on the proleptic Gregorian calendar. A day past
// its month's end counts on into the next month (February 30 is March 2).
LocalDate AddDays(LocalDate date, int days);

// The local date at that UTC time, in the machine's time zone (TZ).
LocalDate LocalDateAt(std::int64_t utcSeconds);

// Keeps the last frame's render list; a headless run has no picture to save.
class NullRenderer final : public IRenderer {
public:
    void Render(const RenderList& list) override {
        last = list;
        ++frames;
    }
    bool SaveScreenshot(const std::string& path) override;

    RenderList last;
    int frames = 0;
};

// The null devices with their own types, for tests that read the records.
struct NullDevices {
    std::shared_ptr<NullAudioDevice> audio = std::make_shared<NullAudioDevice>();
    std::shared_ptr<NullHaptics> haptics = std::make_shared<NullHaptics>();
    std::shared_ptr<NullUrlOpener> urlOpener = std::make_shared<NullUrlOpener>();
    std::shared_ptr<FixedLanguage> language = std::make_shared<FixedLanguage>("en");
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<NullRenderer> renderer = std::make_shared<NullRenderer>();

    Devices devices() const { return Devices{audio, haptics, urlOpener, language, clock, renderer}; }
};

// Every device a null one: English, a manual clock at 1970-01-01 00:00 UTC.
// The audio device, the haptics and the link opener keep their latest
// `recordLimit` records.
Devices MakeNullDevices(std::size_t recordLimit = RECORD_LIMIT);

}  // namespace engine
