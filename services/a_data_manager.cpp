/*
 * Turns each typed read or write into one call on a settings store shared by the whole process,
 * after building the stored key from prefix, key and version. Booleans travel through the integer
 * calls, and the polled read skips the store's value lookup while its change stamp stands still.
 * The store should be set before the first access, since values written to the in-memory fallback
 * are not carried over to a store set later.
 */
#include "services/a_data_manager.h"

namespace Pendra::GameUtils {

namespace {

// A function-local static is created on first use, so it is ready even when called during the
// start-up of other globals.
std::shared_ptr<engine::ISettingsStore>& CurrentStore() {
    static std::shared_ptr<engine::ISettingsStore> store;
    return store;
}

}  // namespace

void ADataManager::SetSettingsStore(std::shared_ptr<engine::ISettingsStore> store) {
    CurrentStore() = std::move(store);
}

engine::ISettingsStore& ADataManager::settingsStore() {
    auto& store = CurrentStore();
    // The fallback is kept as the current store, so the error is logged once and later calls find
    // the same values.
    if (!store) {
        engine::Log::Error("No settings store was set: progress is kept in memory and lost at exit");
        store = std::make_shared<engine::MemorySettingsStore>();
    }
    return *store;
}

engine::ISettingsStore* ADataManager::currentSettingsStore() { return CurrentStore().get(); }

ADataManager::ADataManager(std::string p, std::int32_t v) : _version(v), _prefix(std::move(p)) {}

// The parts are joined without separators: prefix "Shop", key "Coins" and version 2 give
// "ShopCoins2".
std::string ADataManager::GetKey(const std::string& key) const {
    return _prefix + key + std::to_string(_version);
}

bool ADataManager::HasKey(const std::string& key) const { return settingsStore().HasKey(GetKey(key)); }

bool ADataManager::DeleteKey(const std::string& key) { return settingsStore().DeleteKey(GetKey(key)); }

void ADataManager::DeleteAll(bool forceDeletion) {
    if (!forceDeletion) return;
    settingsStore().DeleteAll();
}

void ADataManager::ForceSave() { settingsStore().Save(); }

int ADataManager::GetInt(const std::string& key, int defaultValue) const {
    return settingsStore().GetInt(GetKey(key), defaultValue);
}

int ADataManager::GetIntPolled(const std::string& key, int defaultValue, PolledInt& polled) const {
    // The stamp is taken before the value, so a change between the two reads causes a fresh read
    // next time. A stamp of 0 never counts as unchanged. A default returned for an absent key is
    // kept too, until the stamp moves.
    const std::uint64_t stamp = settingsStore().changeStamp();
    if (stamp != 0 && stamp == polled.stamp) return polled.value;
    polled.value = GetInt(key, defaultValue);
    polled.stamp = stamp;
    return polled.value;
}

bool ADataManager::SetInt(const std::string& key, int value) { return settingsStore().SetInt(GetKey(key), value); }

bool ADataManager::GetBool(const std::string& key, bool defaultValue) const {
    return GetInt(key, defaultValue ? 1 : 0) == 1;
}

bool ADataManager::SetBool(const std::string& key, bool value) { return SetInt(key, value ? 1 : 0); }

float ADataManager::GetFloat(const std::string& key, float defaultValue) const {
    return settingsStore().GetFloat(GetKey(key), defaultValue);
}

bool ADataManager::SetFloat(const std::string& key, float value) {
    return settingsStore().SetFloat(GetKey(key), value);
}

std::string ADataManager::GetString(const std::string& key, const std::string& value) const {
    return settingsStore().GetString(GetKey(key), value);
}

bool ADataManager::SetString(const std::string& key, const std::string& value) {
    return settingsStore().SetString(GetKey(key), value);
}

}  // namespace Pendra::GameUtils
