#pragma once
// A store that runs a callback after each write that reached its inner
// store: a browser copies the profile folder to its own storage then, since
// the folder itself lives in memory until it does.

#include <functional>
#include <memory>

#include "engine/data/settings_store.h"

namespace engine {

class AfterWriteSettingsStore final : public ISettingsStore {
public:
    AfterWriteSettingsStore(std::shared_ptr<ISettingsStore> inner, std::function<void()> afterWrite)
        : _inner(std::move(inner)), _afterWrite(std::move(afterWrite)) {}

    int GetInt(const std::string& key, int defaultValue = 0) const override { return _inner->GetInt(key, defaultValue); }
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override {
        return _inner->GetFloat(key, defaultValue);
    }
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override {
        return _inner->GetString(key, defaultValue);
    }
    bool HasKey(const std::string& key) const override { return _inner->HasKey(key); }
    std::size_t UnsavedCount() const override { return _inner->UnsavedCount(); }
    std::uint64_t changeStamp() const override { return _inner->changeStamp(); }

    bool SetInt(const std::string& key, int value) override { return Written(_inner->SetInt(key, value)); }
    bool SetFloat(const std::string& key, float value) override { return Written(_inner->SetFloat(key, value)); }
    bool SetString(const std::string& key, const std::string& value) override {
        return Written(_inner->SetString(key, value));
    }
    bool DeleteKey(const std::string& key) override { return Written(_inner->DeleteKey(key)); }
    bool DeleteAll() override { return Written(_inner->DeleteAll()); }
    bool Save() override { return Written(_inner->Save()); }

private:
    // A refused write may still have changed the file (a held-back store
    // writing earlier values through), so the callback runs either way.
    bool Written(bool ok) {
        _afterWrite();
        return ok;
    }

    const std::shared_ptr<ISettingsStore> _inner;
    const std::function<void()> _afterWrite;
};

}  // namespace engine
