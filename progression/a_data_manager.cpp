/*
 * Keeps small typed values (int, bool, float, string) in one settings store that all managers of
 * the process share. Keyed calls first turn the caller's key into a full key made of the manager's
 * prefix, the key and its version, then hand it to the store. The store should be set before the
 * first access, because an access without one installs a store in memory.
 */
#include "progression/a_data_manager.h"

namespace Pendra {

namespace {

std::shared_ptr<engine::ISettingsStore>& CurrentStore() {
    static std::shared_ptr<engine::ISettingsStore> store;
    return store;
}

}  // namespace

void ADataManager::SetSettingsStore(std::shared_ptr<engine::ISettingsStore> store) {
    CurrentStore() = std::move(store);
}

// The fallback is kept as the current store, so the error is logged once and later calls see the
// values already written. The reference is borrowed: replacing the store can end its life.
engine::ISettingsStore& ADataManager::settingsStore() {
    auto& store = CurrentStore();
    if (!store) {
        engine::Log::Error("No settings store was set: progress is kept in memory and lost at exit");
        store = std::make_shared<engine::MemorySettingsStore>();
    }
    return *store;
}

ADataManager::ADataManager(std::string p, std::int32_t v) : _version(v), _prefix(std::move(p)) {}

// Prefix "P_", key "gold" and version 2 give "P_gold2". Raising the version leaves old values
// stored, but lookups no longer reach them.
std::string ADataManager::GetKey(const std::string& key) const {
    return _prefix + key + std::to_string(_version);
}

bool ADataManager::HasKey(const std::string& key) const { return settingsStore().HasKey(GetKey(key)); }

void ADataManager::DeleteKey(const std::string& key) { settingsStore().DeleteKey(GetKey(key)); }

// Clears the whole store, including the keys of other prefixes and versions; without the flag
// nothing happens.
void ADataManager::DeleteAll(bool forceDeletion) {
    if (!forceDeletion) return;
    settingsStore().DeleteAll();
}

void ADataManager::ForceSave() { settingsStore().Save(); }

int ADataManager::GetInt(const std::string& key, int defaultValue) const {
    return settingsStore().GetInt(GetKey(key), defaultValue);
}

void ADataManager::SetInt(const std::string& key, int value) { settingsStore().SetInt(GetKey(key), value); }

// Only a stored 1 reads as true: a stored 2 gives false even when the default is true.
bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

void ADataManager::SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
    return settingsStore().GetFloat(GetKey(key), defaultValue);
}

void ADataManager::SetFloat(const std::string& key, float value) { settingsStore().SetFloat(GetKey(key), value); }

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
    return settingsStore().GetString(GetKey(key), value);
}

void ADataManager::SetString(const std::string& key, const std::string& value) {
    settingsStore().SetString(GetKey(key), value);
}

}  // namespace Pendra
