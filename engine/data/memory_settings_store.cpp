/*
 * Keeps settings in a map in memory, where a value is an int, a float or a string held in a
 * variant. The getters share one typed lookup, and the setters and deletes take a new change stamp
 * before they touch the map. Nothing is written to disk, so Save has nothing to do.
 */
#include "engine/data/settings_store.h"

#include <atomic>

namespace engine {

// The counter is shared by the whole process, so no two calls give the same stamp. Relaxed order
// is enough because just the number has to be unique; it publishes no other data.
std::uint64_t ISettingsStore::NewChangeStamp() {
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// The stored type must match exactly: after SetInt("volume", 3), GetFloat("volume", 1.0f) gives
// 1.0, not 3.0.
template <class T>
T MemorySettingsStore::Get(const std::string& key, const T& defaultValue) const {
    const auto found = _values.find(key);
    if (found == _values.end()) return defaultValue;
    const T* value = std::get_if<T>(&found->second);
    return value != nullptr ? *value : defaultValue;
}

int MemorySettingsStore::GetInt(const std::string& key, int defaultValue) const {
    return Get<int>(key, defaultValue);
}

float MemorySettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    return Get<float>(key, defaultValue);
}

std::string MemorySettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    return Get<std::string>(key, defaultValue);
}

bool MemorySettingsStore::SetInt(const std::string& key, int value) {
    _stamp = NewChangeStamp();
    _values[key] = value;
    return true;
}

bool MemorySettingsStore::SetFloat(const std::string& key, float value) {
    _stamp = NewChangeStamp();
    _values[key] = value;
    return true;
}

bool MemorySettingsStore::SetString(const std::string& key, const std::string& value) {
    _stamp = NewChangeStamp();
    _values[key] = value;
    return true;
}

bool MemorySettingsStore::HasKey(const std::string& key) const {
    return _values.contains(key);
}

bool MemorySettingsStore::DeleteKey(const std::string& key) {
    // The stamp moves even when the key was absent.
    _stamp = NewChangeStamp();
    _values.erase(key);
    return true;
}

bool MemorySettingsStore::DeleteAll() {
    _stamp = NewChangeStamp();
    _values.clear();
    return true;
}

bool MemorySettingsStore::Save() {
    return true;
}

}  // namespace engine
