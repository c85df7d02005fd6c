#include "engine/device/null_devices.h"

#include <chrono>
#include <ctime>

#include "engine/core/log.h"

namespace engine {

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
    }
    return "Unknown";
}

AudioRecord& NullAudioDevice::Record(AudioCall call, AudioSourceId source) {
    AudioRecord record;
    record.call = call;
    record.source = source;
    if (const Source* found = Find(source)) {
        record.volume = found->params.volume;
        record.pitch = found->params.pitch;
        record.loop = found->params.loop;
    }
    KeepRecord(_records, std::move(record));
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
    Record(AudioCall::DestroySource, source);
    _sources.erase(source);
}

void NullAudioDevice::SetParams(AudioSourceId source, const AudioSourceParams& params) {
    if (Source* found = Find(source)) found->params = params;
    Record(AudioCall::SetParams, source);
}

void NullAudioDevice::Play(AudioSourceId source, const AudioClipPtr& clip) {
    AudioRecord& record = Record(AudioCall::Play, source);
    record.clip = clip ? clip->name : "";
    if (Source* found = Find(source)) {
        found->clip = clip;
        found->playing = clip != nullptr;
        found->paused = false;
    }
}

void NullAudioDevice::PlayOneShot(AudioSourceId source, const AudioClipPtr& clip, float volumeScale) {
    AudioRecord& record = Record(AudioCall::PlayOneShot, source);
    record.clip = clip ? clip->name : "";
    record.volumeScale = volumeScale;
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

bool NullAudioDevice::IsPlaying(AudioSourceId source) const {
    const auto found = _sources.find(source);
    return found != _sources.end() && found->second.playing;
}

void NullAudioDevice::SetListener(const glm::vec3& position, const glm::vec3&, const glm::vec3&) {
    _listenerPosition = position;
}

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

namespace {

// Days since 1970-01-01 of a civil date, and back (Howard Hinnant's algorithms).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

LocalDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthIndex = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const unsigned month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2);
    return LocalDate{static_cast<int>(year), static_cast<int>(month), static_cast<int>(day)};
}

}  // namespace

LocalDate AddDays(LocalDate date, int days) {
    return CivilFromDays(DaysFromCivil(date.year, static_cast<unsigned>(date.month), static_cast<unsigned>(date.day)) +
                         days);
}

void ManualClock::AdvanceDays(int days) {
    _today = AddDays(_today, days);
    _utcSeconds += static_cast<std::int64_t>(days) * 86400;
}

LocalDate SystemClock::Today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

std::int64_t SystemClock::UtcSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool NullRenderer::SaveScreenshot(const std::string& path) {
    Log::Error("Screenshot " + path + " not saved: a headless run draws no picture");
    return false;
}

Devices MakeNullDevices() {
    return NullDevices{}.devices();
}

}  // namespace engine
