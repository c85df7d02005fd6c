#pragma once
// The player's settings store on disk: one SQLite file in the profile folder.
// Every write is committed (WAL, full sync) before the call returns true, so a
// crash or a kill loses nothing already written. A refused write (read-only
// file, full disk) returns false and is logged once until writes are taken
// again; a file opened read-only is opened again at the next write, so it is
// written once it can be. Keys and values only ever travel as bound parameters.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/data/settings_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class SqliteSettingsStore final : public ISettingsStore {
public:
    // The layout this build writes; a file from a later build is kept aside.
    static constexpr int SCHEMA_VERSION = 1;
    // The store's file name inside the profile folder.
    static constexpr const char* FILE_NAME = "settings.sqlite";

    // Opens the store at `file`, creating it when absent. A file that is not a
    // settings store, is corrupt or comes from a later schema is renamed to
    // "<name>.corrupt-<UTC timestamp>" and a fresh store takes its place, with
    // one error line naming the file. None (and an error line) only when no
    // store can be had at that place at all (unwritable folder, locked file).
    static std::unique_ptr<SqliteSettingsStore> Open(const std::filesystem::path& file);

    // Only Open makes a store; the key keeps the constructor to it.
    struct Connection;
    class OpenKey {
        friend class SqliteSettingsStore;
        OpenKey() = default;
    };
    SqliteSettingsStore(OpenKey, std::filesystem::path file, std::unique_ptr<Connection> connection);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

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
    // Moves with every write, delete, clear and save made through this store.
    std::uint64_t changeStamp() const override { return _stamp; }

    const std::filesystem::path& file() const { return _file; }

private:

    bool Write(const std::string& key, int type, const std::function<int(sqlite3_stmt*)>& bindValue);
    bool StepToDone(sqlite3_stmt* statement, const std::string& what);
    void ReportError(const std::string& what) const;
    // Opens the file again when its connection is read-only but the file can
    // now be written, or when there is no connection; before each write.
    void Reconnect();

    std::filesystem::path _file;
    std::unique_ptr<Connection> _connection;
    // The last write was refused (read-only file, full disk).
    bool _refusing = false;
    std::uint64_t _stamp = NewChangeStamp();
};

// The store the game runs on: the SQLite store at `file` behind a layer that
// keeps what the file refuses until it takes it (WriteBackSettingsStore), or,
// when no store can be had there, UnsavedSettingsStore() so the game still
// starts (the log says why).
std::unique_ptr<ISettingsStore> OpenSettingsStore(const std::filesystem::path& file);

// The store of a run whose progress cannot be kept (no profile folder, no
// store file to be had): the run's values live in memory, and the store says
// they are unsaved, so the player is told. `name` names it in the log.
std::unique_ptr<ISettingsStore> UnsavedSettingsStore(const std::string& name = "");

}  // namespace engine
