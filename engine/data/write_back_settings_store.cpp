/*
 * Reads look in the waiting values first and reach the file only when the key has none there and
 * no refused reset is pending. Typed writes and key deletions share one path: Write flushes what
 * waits, passes the new value on, and keeps it in memory if either step fails. DeleteAll skips the
 * flush, since it makes the waiting values pointless. The switch between nothing unsaved and
 * something unsaved, judged by UnsavedCount, decides when the log and trace are told.
 */
#include "engine/data/write_back_settings_store.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {

namespace {

// The type must match exactly, with no conversion: while an int 3 waits, GetFloat on its key gives
// the default. A waiting deletion holds no value, so it gives the default too.
template <class T>
T ValueOr(const std::variant<std::monostate, int, float, std::string>& value, const T& defaultValue) {
    const T* held = std::get_if<T>(&value);
    return held != nullptr ? *held : defaultValue;
}

}  // namespace

WriteBackSettingsStore::WriteBackSettingsStore(std::unique_ptr<ISettingsStore> file, std::string name)
    : _file(std::move(file)), _name(std::move(name)) {}

// The pointer leads into the map and is good only until that entry is erased.
const WriteBackSettingsStore::Waiting* WriteBackSettingsStore::Find(const std::string& key) const {
    const auto found = _waiting.find(key);
    return found != _waiting.end() ? &found->second : nullptr;
}

int WriteBackSettingsStore::GetInt(const std::string& key, int defaultValue) const {
    if (const Waiting* waiting = Find(key)) return ValueOr<int>(waiting->value, defaultValue);
    return _cleared ? defaultValue : _file->GetInt(key, defaultValue);
}

float WriteBackSettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    if (const Waiting* waiting = Find(key)) return ValueOr<float>(waiting->value, defaultValue);
    return _cleared ? defaultValue : _file->GetFloat(key, defaultValue);
}

std::string WriteBackSettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    if (const Waiting* waiting = Find(key)) return ValueOr<std::string>(waiting->value, defaultValue);
    return _cleared ? defaultValue : _file->GetString(key, defaultValue);
}

bool WriteBackSettingsStore::HasKey(const std::string& key) const {
    // A waiting deletion must answer here, or the file's old value would show through.
    if (const Waiting* waiting = Find(key)) return !std::holds_alternative<std::monostate>(waiting->value);
    return !_cleared && _file->HasKey(key);
}

bool WriteBackSettingsStore::SetInt(const std::string& key, int value) { return Write(key, value); }

bool WriteBackSettingsStore::SetFloat(const std::string& key, float value) { return Write(key, value); }

bool WriteBackSettingsStore::SetString(const std::string& key, const std::string& value) { return Write(key, value); }

bool WriteBackSettingsStore::DeleteKey(const std::string& key) { return Write(key, std::monostate{}); }

bool WriteBackSettingsStore::DeleteAll() {
    _stamp = NewChangeStamp();
    // Taken before the layer changes, because the messages below depend on the earlier state.
    const bool wasSaved = UnsavedCount() == 0;
    // These values are older than the reset, so they go even if the file refuses it.
    _waiting.clear();
    _cleared = !_file->DeleteAll();
    if (!_cleared) {
        // Whatever waited is gone with the rest: nothing is left to write.
        if (!wasSaved) Tell(true, "");
        return true;
    }
    if (wasSaved) {
        _recovered = 0;
        Tell(false, "");
    }
    return false;
}

bool WriteBackSettingsStore::Save() {
    _stamp = NewChangeStamp();
    const bool flushed = Flush();
    // The file's Save runs even after a failed flush, which still makes the result false.
    return _file->Save() && flushed;
}

std::uint64_t WriteBackSettingsStore::changeStamp() const {
    const std::uint64_t file = _file->changeStamp();
    // Both come from the same rising count: the larger moves when either does.
    return file == 0 ? 0 : std::max(file, _stamp);
}

// A pending reset counts as one: two waiting values and a reset give 3.
std::size_t WriteBackSettingsStore::UnsavedCount() const { return _waiting.size() + (_cleared ? 1 : 0); }

bool WriteBackSettingsStore::Write(const std::string& key, Value value) {
    _stamp = NewChangeStamp();
    // The waiting values go first, so the file never takes a newer value of
    // one key before an older value of another.
    if (Flush() && WriteThrough(key, value)) return true;
    // If the flush failed, the new value was never tried on the file and queues behind the others.
    Keep(key, std::move(value));
    return false;
}

bool WriteBackSettingsStore::WriteThrough(const std::string& key, const Value& value) {
    if (const int* i = std::get_if<int>(&value)) return _file->SetInt(key, *i);
    if (const float* f = std::get_if<float>(&value)) return _file->SetFloat(key, *f);
    if (const std::string* s = std::get_if<std::string>(&value)) return _file->SetString(key, *s);
    return _file->DeleteKey(key);
}

// The pending reset goes first, since running it later would wipe the values just written. Values
// follow by order: writing a, b, then a again leaves b with 1 and a with 2, so b is written before
// a.
bool WriteBackSettingsStore::Flush() {
    if (UnsavedCount() == 0) return true;
    if (_cleared) {
        if (!_file->DeleteAll()) return false;
        _cleared = false;
        ++_recovered;
    }
    std::vector<std::map<std::string, Waiting>::iterator> oldestFirst;
    oldestFirst.reserve(_waiting.size());
    for (auto it = _waiting.begin(); it != _waiting.end(); ++it) oldestFirst.push_back(it);
    std::sort(oldestFirst.begin(), oldestFirst.end(),
              [](const auto& a, const auto& b) { return a->second.order < b->second.order; });
    for (const auto& it : oldestFirst) {
        if (!WriteThrough(it->first, it->second.value)) return false;
        // Erasing from a map leaves the other collected iterators valid. A refusal returns before
        // this, so that value and the later ones stay for the next flush.
        _waiting.erase(it);
        ++_recovered;
    }
    Tell(true, "");
    _recovered = 0;
    return true;
}

void WriteBackSettingsStore::Keep(const std::string& key, Value value) {
    const bool wasSaved = UnsavedCount() == 0;
    // A repeated key replaces its old value and takes a new, later order.
    _waiting[key] = Waiting{std::move(value), _nextOrder++};
    if (!wasSaved) return;
    _recovered = 0;
    Tell(false, key);
}

std::string WriteBackSettingsStore::Named() const { return _name.empty() ? std::string() : " " + _name; }

void WriteBackSettingsStore::Tell(bool saved, const std::string& key) const {
    if (saved) {
        Log::Info("Settings store" + Named() + ": the progress kept during the run is written (" +
                  std::to_string(_recovered) + " values)");
        Trace::Emit("store", [&] { return TraceFields{{"saved", true}, {"written", _recovered}}; });
        return;
    }
    Log::Error("Settings store" + Named() + ": " + (key.empty() ? std::string("the reset") : key) +
               " cannot be written; the run keeps its progress and writes it as soon as the file takes it");
    Trace::Emit("store", [&] { return TraceFields{{"saved", false}, {"key", key}}; });
}

}  // namespace engine
