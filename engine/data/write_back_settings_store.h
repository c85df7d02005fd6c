#pragma once
// The settings store the game runs on: the player's file with a layer of
// values the file has not taken yet. While the file refuses writes (a
// read-only file, a full disk), every value written stays in that layer, so
// reads give back the run's own values and play goes on as if it were saved.
// The layer is written through, oldest first, before the next write and on
// every Save(); a value leaves the layer only once the file has taken it, and
// a value the file took is never overwritten by an older one.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>

#include "engine/data/settings_store.h"

namespace engine {

class WriteBackSettingsStore final : public ISettingsStore {
public:
    // `file` is the store on disk; it reports a refused write by returning
    // false. `name` (the file's path) names it in the log.
    explicit WriteBackSettingsStore(std::unique_ptr<ISettingsStore> file, std::string name = "");

    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    // True when the value is in the file; false when it waits in the layer.
    bool SetInt(const std::string& key, int value) override;
    bool SetFloat(const std::string& key, float value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;
    // Writes the waiting values through, then tidies the file up; true when
    // nothing is left waiting.
    bool Save() override;
    std::size_t UnsavedCount() const override;
    // Moves with the file's and with every call that may change the layer;
    // 0 when the file cannot tell.
    std::uint64_t changeStamp() const override;

    const ISettingsStore& file() const { return *_file; }

private:
    // No value: the key was deleted.
    using Value = std::variant<std::monostate, int, float, std::string>;
    struct Waiting {
        Value value;
        std::uint64_t order = 0;
    };

    const Waiting* Find(const std::string& key) const;
    bool Write(const std::string& key, Value value);
    bool WriteThrough(const std::string& key, const Value& value);
    // Writes the layer through, oldest first; stops at the first refusal.
    bool Flush();
    void Keep(const std::string& key, Value value);
    // The trace's "store" line each time the store starts holding unsaved
    // values and when they are all written through.
    void Tell(bool saved, const std::string& key) const;
    // " <name>" for the log, or nothing.
    std::string Named() const;

    std::unique_ptr<ISettingsStore> _file;
    std::string _name;
    std::map<std::string, Waiting> _waiting;
    // A DeleteAll the file has not taken: the file's old values no longer count.
    bool _cleared = false;
    std::uint64_t _nextOrder = 0;
    // Values written through since the store last held unsaved ones.
    std::size_t _recovered = 0;
    std::uint64_t _stamp = NewChangeStamp();
};

}  // namespace engine
