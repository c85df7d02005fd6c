#pragma once
// The base of every store the game keeps between launches. A store turns each
// logical key into the stored key prefix + key + version, so bumping a store's
// version hides all its old values at once, and two stores with different
// prefixes never collide. Nothing is cached: every call is one call to the
// settings store, so two stores with the same prefix see each other's writes.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/data/settings_store.h"
#include "services/json_utility_array.h"

namespace Pendra {
namespace GameUtils {

class ADataManager : public PDBehaviour {
public:
    // The settings store every store of the run reads and writes: the player's
    // file in the app, an in-memory store in tests. Until one is set, the
    // stores share a store in memory (nothing reaches the disk) and say so once.
    static void SetSettingsStore(std::shared_ptr<engine::ISettingsStore> store);
    static engine::ISettingsStore& settingsStore();
    // The store set for the run, or nullptr before one is set (no fallback made).
    static engine::ISettingsStore* currentSettingsStore();

    std::string GetKey(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    // Each write returns true once the value is on disk; false while the
    // settings store holds it back (the value still reads back), see
    // engine::WriteBackSettingsStore.
    bool DeleteKey(const std::string& key);
    // Erases every key of every store when `forceDeletion` is set; otherwise
    // nothing happens, so a stray call cannot wipe the player's progress.
    void DeleteAll(bool forceDeletion);
    void ForceSave();

    int GetInt(const std::string& key, int defaultValue) const;
    bool SetInt(const std::string& key, int value);
    // GetInt for a display that asks every frame: the value last read, read
    // from the settings store again once the store may have changed since
    // (ISettingsStore::changeStamp). `polled` keeps what was read, one per key.
    struct PolledInt {
        std::uint64_t stamp = 0;
        int value = 0;
    };
    int GetIntPolled(const std::string& key, int defaultValue, PolledInt& polled) const;
    // Stored as the integer 1 or 0; only 1 reads as true.
    bool GetBool(const std::string& key, bool defaultValue) const;
    bool SetBool(const std::string& key, bool value);
    float GetFloat(const std::string& key, float defaultValue) const;
    bool SetFloat(const std::string& key, float value);
    std::string GetString(const std::string& key, const std::string& value) const;
    bool SetString(const std::string& key, const std::string& value);

    // A record kept as JSON text; `value` is the default text. Stored text that
    // is not a valid T is logged and the default is read instead.
    template <class T>
    T GetObject(const std::string& key, const std::string& value) const {
        if (auto parsed = ParseObject<T>(GetString(key, value))) return std::move(*parsed);
        engine::Log::Error("Stored value " + GetKey(key) + " is not valid JSON for its record; using the default");
        if (auto fallback = ParseObject<T>(value)) return std::move(*fallback);
        return T{};
    }
    template <class T>
    bool SetObject(const std::string& key, const T& value) {
        return SetString(key, nlohmann::json(value).dump());
    }

    // An array kept as bare JSON array text; `value` is the default.
    template <class T>
    std::vector<T> GetArray(const std::string& key, const std::vector<T>& value) const {
        const std::string text = GetString(key, "");
        if (text.empty()) return value;
        if (auto parsed = JsonUtilityArray::TryFromJson<T>(text)) return std::move(*parsed);
        engine::Log::Error("Stored value " + GetKey(key) + " is not a JSON array of its records; using the default");
        return value;
    }
    template <class T>
    bool SetArray(const std::string& key, const std::vector<T>& value) {
        return SetString(key, JsonUtilityArray::ToJson(value));
    }

    // The fields of a trace line about a stored value; while the settings
    // store holds the value back, the line says so with "saved": false.
    static engine::TraceFields StoredFields(engine::TraceFields fields, bool saved) {
        if (!saved) fields["saved"] = false;
        return fields;
    }

    const std::string& prefix() const { return _prefix; }
    std::int32_t version() const { return _version; }

protected:
    ADataManager(std::string p, std::int32_t v);

private:
    template <class T>
    static std::optional<T> ParseObject(const std::string& text) {
        const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
        if (json.is_discarded()) return std::nullopt;
        // The text comes from the player's file: a record of the wrong shape is
        // refused here rather than handed to the game.
        try {
            return json.get<T>();
        } catch (const nlohmann::json::exception&) {
            return std::nullopt;
        }
    }

    std::int32_t _version = 1;
    std::string _prefix;
};

}  // namespace GameUtils

// Every store of the game derives from it by its short name.
using GameUtils::ADataManager;

}  // namespace Pendra
