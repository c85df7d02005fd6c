#pragma once
// A settings file in memory that refuses writes on demand, as a read-only
// file or a full disk does: while `refusing`, or once `quota` more writes
// have been taken. It notes every write it takes, in order. Put it behind an
// engine::WriteBackSettingsStore to run the game on a failing disk.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/settings_store.h"
#include "engine/data/write_back_settings_store.h"

namespace testing_support {

class FlakySettingsFile final : public engine::ISettingsStore {
public:
    struct Switches {
        bool refusing = false;
        int quota = -1;  // writes taken before refusing; -1 for no limit
        std::vector<std::string> taken;
    };
    explicit FlakySettingsFile(Switches& switches) : _switches(switches) {}

    int GetInt(const std::string& k, int d) const override { return _inner.GetInt(k, d); }
    float GetFloat(const std::string& k, float d) const override { return _inner.GetFloat(k, d); }
    std::string GetString(const std::string& k, const std::string& d) const override { return _inner.GetString(k, d); }
    bool SetInt(const std::string& k, int v) override {
        return Take(k + "=" + std::to_string(v), [&] { _inner.SetInt(k, v); });
    }
    bool SetFloat(const std::string& k, float v) override { return Take(k + "~", [&] { _inner.SetFloat(k, v); }); }
    bool SetString(const std::string& k, const std::string& v) override {
        return Take(k + "='" + v + "'", [&] { _inner.SetString(k, v); });
    }
    bool HasKey(const std::string& k) const override { return _inner.HasKey(k); }
    bool DeleteKey(const std::string& k) override { return Take("-" + k, [&] { _inner.DeleteKey(k); }); }
    bool DeleteAll() override { return Take("-*", [&] { _inner.DeleteAll(); }); }
    bool Save() override { return !_switches.refusing; }

private:
    bool Take(const std::string& what, const std::function<void()>& write) {
        if (_switches.refusing || _switches.quota == 0) return false;
        if (_switches.quota > 0) --_switches.quota;
        write();
        _switches.taken.push_back(what);
        return true;
    }
    Switches& _switches;
    engine::MemorySettingsStore _inner;
};

// The store the game runs on, over a flaky file steered by `switches`.
inline std::shared_ptr<engine::WriteBackSettingsStore> FlakyGameStore(FlakySettingsFile::Switches& switches) {
    return std::make_shared<engine::WriteBackSettingsStore>(std::make_unique<FlakySettingsFile>(switches));
}

}  // namespace testing_support
