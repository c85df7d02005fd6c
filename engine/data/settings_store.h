#pragma once
// The player's key-value store: ints, floats and strings by key. Every value
// keeps the type it was written with; reading it as another type gives the
// caller's default, so a store never hands back a reinterpreted number.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace engine {

class ISettingsStore {
public:
    virtual ~ISettingsStore() = default;

    virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;

    // Each write is on disk when it returns true (for a backend with a disk);
    // false when it is not, with the reason in the log. A store that holds
    // refused values back still reads them (see WriteBackSettingsStore).
    virtual bool SetInt(const std::string& key, int value) = 0;
    virtual bool SetFloat(const std::string& key, float value) = 0;
    virtual bool SetString(const std::string& key, const std::string& value) = 0;

    virtual bool HasKey(const std::string& key) const = 0;
    virtual bool DeleteKey(const std::string& key) = 0;
    virtual bool DeleteAll() = 0;
    // Writes through whatever the store still holds back and tidies the
    // backend up; true when everything written is on disk.
    virtual bool Save() = 0;
    // Values written but not on disk yet (a store that holds back what its
    // file refused); none for a store whose writes are durable or in memory.
    virtual std::size_t UnsavedCount() const { return 0; }
    // Changes whenever what the store reads back may have changed (any write,
    // delete or clear through it), so a value polled every frame needs reading
    // again only when it moved. The numbers come from one count for the run:
    // two stores never share one. 0 when the store cannot tell; a reader then
    // reads every time. A program other than this one writing into the same
    // file is not seen by it.
    virtual std::uint64_t changeStamp() const { return 0; }

protected:
    // A number no store of the run has given out before.
    static std::uint64_t NewChangeStamp();
};

// A store that lives as long as the object: for tests and throw-away runs.
class MemorySettingsStore final : public ISettingsStore {
public:
    int GetInt(const std::string& key, int defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
    bool SetInt(const std::string& key, int value) override;
    bool SetFloat(const std::string& key, float value) override;
    bool SetString(const std::string& key, const std::string& value) override;
    bool HasKey(const std::string& key) const override;
    bool DeleteKey(const std::string& key) override;
    bool DeleteAll() override;
    bool Save() override;
    std::uint64_t changeStamp() const override { return _stamp; }

private:
    using Value = std::variant<int, float, std::string>;
    template <class T>
    T Get(const std::string& key, const T& defaultValue) const;

    std::map<std::string, Value> _values;
    std::uint64_t _stamp = NewChangeStamp();
};

}  // namespace engine
