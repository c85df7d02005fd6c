#include "engine/device/null_devices.h"

#include <chrono>
#include <ctime>

#include "engine/core/log.h"

namespace engine {

// The switch has no default label, so a compiler can warn when a new enumerator lacks a name; the
// return after it covers values outside the enum.
const char* AudioCallName(AudioCall call) {
    switch (call) {
        case AudioCall::CreateSource: return "CreateSource";
        case AudioCall::DestroySource: return "DestroySource";
        case AudioCall::SetParams: return "SetParams";
        case AudioCall::Play: return "Play";
        case AudioCall::PlayOneShot: return "PlayOneShot";
        case AudioCall::Pause: return "Pause";
        case AudioCall::UnPause: return "UnPause";
        case AudioCall::Stop: return "Stop";
        case AudioCall::Suspend: return "Suspend";
        case AudioCall::Resume: return "Resume";
    }
    return "Unknown";
}

// Copies the source's parameters as they stand now; an unknown source, or the id 0 used for
// Suspend and Resume, keeps the record's defaults. The returned reference points into `_records`
// and holds only until the next record is added, because that may erase or reallocate. Callers
// fill in the rest at once.
AudioRecord& NullAudioDevice::Record(AudioCall call, AudioSourceId source) {
    AudioRecord record;
    record.call = call;
    record.source = source;
    if (const Source* found = Find(source)) {
        record.volume = found->params.volume;
        record.pitch = found->params.pitch;
        record.loop = found->params.loop;
    }
    KeepRecord(_records, std::move(record), recordLimit);
    return _records.back();
}

NullAudioDevice::Source* NullAudioDevice::Find(AudioSourceId source) {
    const auto found = _sources.find(source);
    return found != _sources.end() ? &found->second : nullptr;
}

AudioSourceId NullAudioDevice::CreateSource() {
    const AudioSourceId source = _nextSource++;
    _sources.emplace(source, Source{});
    Record(AudioCall::CreateSource, source);
    return source;
}

void NullAudioDevice::DestroySource(AudioSourceId source) {
    // Recorded before the erase, so the record still shows the parameters the source had at its
    // end.
    Record(AudioCall::DestroySource, source);
    _sources.erase(source);
}

void NullAudioDevice::SetParams(AudioSourceId source, const AudioSourceParams& params) {
    // Stored before recording, so the record carries the new values. An unknown source stores
    // nothing, but the call is still recorded.
    if (Source* found = Find(source)) found->params = params;
    Record(AudioCall::SetParams, source);
}

void NullAudioDevice::Play(AudioSourceId source, const AudioClipPtr& clip) {
    AudioRecord& record = Record(AudioCall::Play, source);
    record.clip = clip ? clip->name : "";
    if (Source* found = Find(source)) {
        found->clip = clip;
        // Playing a null clip leaves the source silent, and any earlier pause is forgotten.
        found->playing = clip != nullptr;
        found->paused = false;
    }
}

void NullAudioDevice::PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) {
    AudioRecord& record = Record(AudioCall::PlayOneShot, source);
    record.clip = clip ? clip->name : "";
    record.volumeScale = volumeScale;
    // Record() has already filled in the source's own volume, so 0.5 with a scale of 0.5 is kept
    // as 0.25. The source's playing state is untouched: a one-shot never makes IsPlaying true.
    record.volume *= volumeScale;
}

void NullAudioDevice::Pause(AudioSourceId source) {
    Record(AudioCall::Pause, source);
    if (Source* found = Find(source); found && found->playing) {
        found->playing = false;
        found->paused = true;
    }
}

void NullAudioDevice::UnPause(AudioSourceId source) {
    Record(AudioCall::UnPause, source);
    // Only a paused source goes on. Play and Stop both clear `paused`, so UnPause after Stop
    // changes nothing but the records.
    if (Source* found = Find(source); found && found->paused) {
        found->playing = true;
        found->paused = false;
    }
}

void NullAudioDevice::Stop(AudioSourceId source) {
    Record(AudioCall::Stop, source);
    if (Source* found = Find(source)) {
        found->playing = false;
        found->paused = false;
    }
}

void NullAudioDevice::SetSuspended(bool suspended) {
    if (suspended == _suspended) return;
    _suspended = suspended;
    Record(suspended ? AudioCall::Suspend : AudioCall::Resume, 0);
}

bool NullAudioDevice::IsPlaying(AudioSourceId source) const {
    const auto found = _sources.find(source);
    return found != _sources.end() && found->second.playing;
}

void NullAudioDevice::SetListener(const glm::vec3& position, const glm::vec3&, const glm::vec3&) {
    _listenerPosition = position;
}

// Adds no record. A paused source keeps its `paused` flag and can still be resumed.
void NullAudioDevice::FinishClips() {
    for (auto& [id, source] : _sources) {
        if (!source.params.loop) source.playing = false;
    }
}

std::vector<AudioRecord> NullAudioDevice::plays() const {
    std::vector<AudioRecord> result;
    for (const AudioRecord& record : _records) {
        if (record.call == AudioCall::Play || record.call == AudioCall::PlayOneShot) result.push_back(record);
    }
    return result;
}

std::optional<AudioSourceParams> NullAudioDevice::params(AudioSourceId source) const {
    const auto found = _sources.find(source);
    if (found == _sources.end()) return std::nullopt;
    return found->second.params;
}

LocalDate AddDays(LocalDate date, int days) {
    using namespace std::chrono;
    const year_month_day from{year{date.year}, month{static_cast<unsigned>(date.month)},
                              day{static_cast<unsigned>(date.day)}};
    // Going through sys_days, a plain count of days, carries over month and year ends: December 31
    // plus 1 is January 1 of the next year. The month must be 1 to 12 for that conversion. The
    // parameter `days` hides the chrono type of that name, hence the full qualification.
    const year_month_day to{sys_days{from} + std::chrono::days{days}};
    return LocalDate{static_cast<int>(to.year()), static_cast<int>(static_cast<unsigned>(to.month())),
                     static_cast<int>(static_cast<unsigned>(to.day()))};
}

void ManualClock::AdvanceDays(int days) {
    _today = AddDays(_today, days);
    // The two fields are independent, so both must be moved here: 2 days add 172800 seconds.
    // AdvanceSeconds never changes the date, even past midnight.
    _utcSeconds += std::chrono::duration_cast<std::chrono::seconds>(std::chrono::days{days}).count();
}

LocalDate LocalDateAt(std::int64_t utcSeconds) {
    // The C library knows the local time zone and its daylight saving rules.
    const auto when = static_cast<std::time_t>(utcSeconds);
    std::tm local{};
    if (localtime_r(&when, &local) == nullptr) return LocalDate{};
    // tm counts years from 1900 and months from 0, so 124, 1, 29 is 2024-02-29.
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

LocalDate SystemClock::Today() const { return LocalDateAt(UtcSeconds()); }

std::int64_t SystemClock::UtcSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool NullRenderer::SaveScreenshot(const std::string& path) {
    Log::Error("Screenshot " + path + " not saved: a headless run draws no picture");
    return false;
}

Devices MakeNullDevices(std::size_t recordLimit) {
    NullDevices made;
    // The limits are set through the concrete types, before the devices are handed out as a plain
    // Devices.
    made.audio->recordLimit = recordLimit;
    made.haptics->recordLimit = recordLimit;
    made.urlOpener->recordLimit = recordLimit;
    return made.devices();
}

}  // namespace engine
