/*
 * Keeps typed settings in one SQLite table and decides what to do when the file cannot be used.
 * Opening checks the file before changing it, creates the table if needed and prepares four
 * statements that later calls reuse. An unreadable file is renamed and replaced by a fresh one,
 * while a file that merely cannot be opened is left in place. Reads go straight to the prepared
 * select; writes and deletes first take a new change stamp, then let Reconnect replace a read-only
 * connection, then run their statement. OpenSettingsStore wraps the result in a write-back store,
 * over a store that refuses every write when no file can be had.
 */
#include "engine/data/sqlite_settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>
#include <utility>

#include "engine/core/log.h"
#include "engine/data/write_back_settings_store.h"

namespace engine {
namespace {

// These numbers are stored in the type column of the player's file, so renumbering them would make
// existing values read as the wrong type.
enum ValueType { TYPE_INT = 0, TYPE_FLOAT = 1, TYPE_STRING = 2 };

// The _v2 close accepts a connection that still has unfinalized statements and completes once the
// last of them is finalized.
struct DatabaseCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using DatabasePtr = std::unique_ptr<sqlite3, DatabaseCloser>;
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Resets a statement and its bindings when the call that used it ends, so the
// next call starts clean and no read transaction stays open.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* _statement;
};

int BindKey(sqlite3_stmt* statement, const std::string& key) {
    // The length is passed explicitly, so the key needs no terminator, and SQLITE_TRANSIENT makes
    // SQLite copy the bytes before the call returns.
    return sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// Why a file could not serve as the store.
enum class OpenFailure {
    None,
    Unreadable,  // not ours, corrupt or from a later schema: keep it aside and start afresh
    Unavailable  // the place itself fails (permissions, lock): leave the file alone
};

bool IsUnreadableCode(int code) {
    // Extended result codes carry the primary code in their low byte: SQLITE_CORRUPT_VTAB is 267,
    // and 267 & 0xff is 11, SQLITE_CORRUPT.
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    // The text has 16 characters and no colons or spaces, so it fits the buffer and can be part of
    // a file name.
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
    std::filesystem::path result = file;
    // Appending with += adds to the file name itself, where / would start a new path component:
    // "settings.db" and "-wal" give "settings.db-wal", the name SQLite uses for its log.
    result += suffix;
    return result;
}

// Gives the store's journal files (the write-ahead log and its shared index)
// the file's own mode when they cannot be written: SQLite makes them with the
// mode the file had, so a file made read-only once would otherwise keep
// refusing writes after it is writable again.
void MatchJournalModes(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::perms mode = std::filesystem::status(file, error).permissions();
    if (error) return;
    for (const char* journal : {"-wal", "-shm"}) {
        const std::filesystem::path path = WithSuffix(file, journal);
        // A journal that can already be written keeps its mode; only one that refuses writing is
        // given the mode of the main file.
        if (!std::filesystem::exists(path, error) || access(path.c_str(), W_OK) == 0) continue;
        std::filesystem::permissions(path, mode, error);
    }
}

}  // namespace

// One open database with its prepared statements. The members are destroyed in reverse order, so
// the statements are finalized before db is closed; keep db first. The private helpers all report
// failure the same way: false, with the SQLite code in `code` and the message in `reason`.
struct SqliteSettingsStore::Connection {
    DatabasePtr db;
    StatementPtr select;
    StatementPtr upsert;
    StatementPtr remove;
    StatementPtr removeAll;

    // Opens `file` as a store; on failure says which kind and why.
    static std::unique_ptr<Connection> Open(const std::filesystem::path& file, OpenFailure& failure,
                                            std::string& reason);

private:
    bool Execute(const char* sql, int& code, std::string& reason);
    bool QueryText(const char* sql, std::string& result, int& code, std::string& reason);
    bool QueryInt(const char* sql, long long& result, int& code, std::string& reason);
    bool Prepare(const char* sql, StatementPtr& statement, int& code, std::string& reason);
};

bool SqliteSettingsStore::Connection::Execute(const char* sql, int& code, std::string& reason) {
    // sqlite3_exec runs several statements separated by semicolons and stops at the first that
    // fails, so a script that began a transaction may leave it open; the caller has to roll back.
    code = sqlite3_exec(db.get(), sql, nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) return true;
    reason = sqlite3_errmsg(db.get());
    return false;
}

bool SqliteSettingsStore::Connection::Prepare(const char* sql, StatementPtr& statement, int& code,
                                              std::string& reason) {
    sqlite3_stmt* raw = nullptr;
    // The persistent flag tells SQLite that the statement will be kept and reused for a long time.
    // On failure raw stays null, so the caller's pointer ends up empty.
    code = sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    statement.reset(raw);
    if (code == SQLITE_OK) return true;
    reason = sqlite3_errmsg(db.get());
    return false;
}

bool SqliteSettingsStore::Connection::QueryText(const char* sql, std::string& result, int& code,
                                                std::string& reason) {
    StatementPtr statement;
    if (!Prepare(sql, statement, code, reason)) return false;
    code = sqlite3_step(statement.get());
    // A query that ends without a row is a failure here too, with SQLITE_DONE as its code; Open's
    // fail() then counts it as Unavailable, so the file is not moved.
    if (code != SQLITE_ROW) {
        reason = sqlite3_errmsg(db.get());
        return false;
    }
    const unsigned char* text = sqlite3_column_text(statement.get(), 0);
    result = text != nullptr ? reinterpret_cast<const char*>(text) : "";
    // A successful step leaves SQLITE_ROW in code; it is put back to SQLITE_OK so callers see one
    // success value from every helper.
    code = SQLITE_OK;
    return true;
}

bool SqliteSettingsStore::Connection::QueryInt(const char* sql, long long& result, int& code,
                                               std::string& reason) {
    StatementPtr statement;
    if (!Prepare(sql, statement, code, reason)) return false;
    code = sqlite3_step(statement.get());
    if (code != SQLITE_ROW) {
        reason = sqlite3_errmsg(db.get());
        return false;
    }
    result = sqlite3_column_int64(statement.get(), 0);
    code = SQLITE_OK;
    return true;
}

// The order matters: integrity, then schema version, then table creation and statements in one
// transaction, then the journal settings. The kind of failure decides what the caller does with
// the file, so each exit without a connection sets it: Unreadable gets the file renamed,
// Unavailable leaves it where it is.
std::unique_ptr<SqliteSettingsStore::Connection> SqliteSettingsStore::Connection::Open(
    const std::filesystem::path& file, OpenFailure& failure, std::string& reason) {
    auto connection = std::make_unique<Connection>();
    sqlite3* raw = nullptr;
    int code = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands back a handle even when opening fails, and it must still be closed, so
    // it is owned before the code is looked at. It is null only when no memory could be had for
    // it, and then the message comes from the code alone.
    connection->db.reset(raw);
    if (code != SQLITE_OK) {
        reason = raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
        failure = OpenFailure::Unavailable;
        return nullptr;
    }
    sqlite3_extended_result_codes(raw, 1);
    // Another copy of the game may hold the file for a moment.
    sqlite3_busy_timeout(raw, 2000);

    // Turns the code of a failed step into the kind of failure; the helper that failed has already
    // filled in reason.
    auto fail = [&](int failedCode) -> std::unique_ptr<Connection> {
        failure = IsUnreadableCode(failedCode) ? OpenFailure::Unreadable : OpenFailure::Unavailable;
        return nullptr;
    };

    // Nothing is written before the file is known to be ours: a file kept
    // aside must stay exactly as the player had it.
    std::string check;
    // A file that is no database is found out here, since this is the first statement that reads
    // it: SQLITE_NOTADB becomes Unreadable. A sound database gives the single row "ok"; otherwise
    // the first row describes a problem.
    if (!connection->QueryText("PRAGMA quick_check", check, code, reason)) return fail(code);
    if (check != "ok") {
        reason = "integrity check failed: " + check;
        failure = OpenFailure::Unreadable;
        return nullptr;
    }

    // SQLite reports user_version 0 for a database that never set it, so a new, empty file counts
    // as older than the schema and goes through creation below.
    long long version = 0;
    if (!connection->QueryInt("PRAGMA user_version", version, code, reason)) return fail(code);
    if (version > SCHEMA_VERSION) {
        reason = "schema version " + std::to_string(version) + " is newer than this game's " +
                 std::to_string(SCHEMA_VERSION);
        failure = OpenFailure::Unreadable;
        return nullptr;
    }

    const bool creating = version < SCHEMA_VERSION;
    if (creating) {
        // The transaction is left open on purpose: it is committed only after the statements below
        // have been prepared against the table. IMMEDIATE takes the write lock at the start rather
        // than at the first change. The value column has no declared type, so SQLite stores what
        // was bound without converting it.
        const std::string create =
            "BEGIN IMMEDIATE;"
            "CREATE TABLE IF NOT EXISTS settings("
            " key TEXT PRIMARY KEY NOT NULL,"
            " type INTEGER NOT NULL,"
            " value);"
            "PRAGMA user_version=" + std::to_string(SCHEMA_VERSION) + ";";
        if (!connection->Execute(create.c_str(), code, reason)) {
            sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
            return fail(code);
        }
    }

    // A table of that name with other columns fails here, which marks the file
    // as not ours.
    auto prepare = [&](const char* sql, StatementPtr& statement) {
        if (connection->Prepare(sql, statement, code, reason)) return true;
        // SQLite reports an unknown column as plain SQLITE_ERROR, which IsUnreadableCode would not
        // accept. Renaming it to SQLITE_CORRUPT makes fail() answer Unreadable, so the file is
        // kept aside.
        if ((code & 0xff) == SQLITE_ERROR) code = SQLITE_CORRUPT;
        return false;
    };
    if (!prepare("SELECT type, value FROM settings WHERE key = ?1", connection->select) ||
        !prepare("INSERT OR REPLACE INTO settings(key, type, value) VALUES(?1, ?2, ?3)", connection->upsert) ||
        !prepare("DELETE FROM settings WHERE key = ?1", connection->remove) ||
        !prepare("DELETE FROM settings", connection->removeAll)) {
        // Undoes the table and the version number together, so a file whose table does not fit is
        // left without either change.
        if (creating) sqlite3_exec(raw, "ROLLBACK", nullptr, nullptr, nullptr);
        return fail(code);
    }
    if (creating) {
        int commitCode = SQLITE_OK;
        if (!connection->Execute("COMMIT", commitCode, reason)) return fail(commitCode);
    }

    std::string journalMode;
    if (!connection->QueryText("PRAGMA journal_mode=WAL", journalMode, code, reason)) return fail(code);
    if (journalMode != "wal") {
        reason = "cannot use write-ahead logging (journal mode " + journalMode + ")";
        failure = OpenFailure::Unavailable;
        return nullptr;
    }
    // Full sync: a write survives even a power cut once the call returns.
    if (!connection->Execute("PRAGMA synchronous=FULL", code, reason)) return fail(code);

    failure = OpenFailure::None;
    return connection;
}

namespace {

// Moves the unreadable file (and the journal files that belong to it) aside;
// the player's data is never deleted. Returns the new name, or empty on failure.
std::filesystem::path SetAside(const std::filesystem::path& file, std::string& reason) {
    // The journals take the new name with their own suffix, so SQLite still finds them beside the
    // renamed file and does not apply them to the fresh store that takes the old name.
    const std::string stamp = ".corrupt-" + UtcTimestamp();
    std::filesystem::path target = WithSuffix(file, stamp);
    std::error_code exists;
    // A rename would replace an existing file, so a free name is looked for first: the plain
    // stamp, then the stamp with "-1", "-2" and so on, as when two files are set aside within the
    // same second.
    for (int attempt = 1; std::filesystem::exists(target, exists) || exists; ++attempt) {
        target = WithSuffix(file, stamp + "-" + std::to_string(attempt));
    }
    std::error_code error;
    std::filesystem::rename(file, target, error);
    if (error) {
        reason = error.message();
        return {};
    }
    for (const char* journal : {"-wal", "-shm"}) {
        const std::filesystem::path from = WithSuffix(file, journal);
        std::error_code ignored;
        if (std::filesystem::exists(from, ignored)) {
            std::filesystem::rename(from, WithSuffix(target, journal), ignored);
        }
    }
    return target;
}

}  // namespace

// Opens the store, with one second attempt after an unreadable file has been moved away. Gives
// null, with the reason logged, when the file cannot be moved or opened; a second failure of
// either kind is not followed by another rename.
std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::Open(const std::filesystem::path& file) {
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    auto connection = Connection::Open(file, failure, reason);
    if (failure == OpenFailure::Unreadable) {
        connection.reset();
        std::string renameReason;
        const std::filesystem::path aside = SetAside(file, renameReason);
        if (aside.empty()) {
            Log::Error("Settings store " + file.string() + " cannot be read (" + reason +
                         ") and cannot be set aside: " + renameReason);
            return nullptr;
        }
        Log::Error("Settings store " + file.string() + " cannot be read (" + reason + "); kept it as " +
                     aside.string() + " and started a fresh store");
        connection = Connection::Open(file, failure, reason);
    }
    if (!connection) {
        Log::Error("Settings store " + file.string() + " cannot be opened: " + reason);
        return nullptr;
    }
    return std::make_unique<SqliteSettingsStore>(OpenKey{}, file, std::move(connection));
}

SqliteSettingsStore::SqliteSettingsStore(OpenKey, std::filesystem::path file, std::unique_ptr<Connection> connection)
    : _file(std::move(file)), _connection(std::move(connection)) {}

// Defined here because destroying the connection pointer needs the full definition of Connection,
// which only this source file has.
SqliteSettingsStore::~SqliteSettingsStore() = default;

void SqliteSettingsStore::ReportError(const std::string& what) const {
    // sqlite3_errmsg describes the latest call on the connection, so this must run before any
    // other SQLite call replaces the message.
    const char* reason = _connection ? sqlite3_errmsg(_connection->db.get()) : "no connection";
    Log::Error("Settings store " + _file.string() + ": " + what + ": " + reason);
}

// Runs a prepared write or delete. Outside an explicit transaction SQLITE_DONE also means that the
// change has been committed. _refusing remembers that a failure was logged: ten refused writes in
// a row give one error line, and the next success gives one info line and clears it.
bool SqliteSettingsStore::StepToDone(sqlite3_stmt* statement, const std::string& what) {
    const int code = sqlite3_step(statement);
    if (code == SQLITE_DONE) {
        if (_refusing) {
            _refusing = false;
            Log::Info("Settings store " + _file.string() + ": writes are taken again");
        }
        return true;
    }
    // A file that refuses every write says so once, not at every attempt.
    if (!_refusing) ReportError(what);
    _refusing = true;
    return false;
}

// Runs before each write, delete and save, and may replace _connection, so a statement pointer
// taken earlier would dangle. Does nothing while the connection is writable. A read-only one is
// kept, and goes on serving reads, until the file's permissions allow writing. With no connection
// at all, each call tries to open the file again.
void SqliteSettingsStore::Reconnect() {
    if (_connection && sqlite3_db_readonly(_connection->db.get(), "main") != 1) return;
    if (_connection && access(_file.c_str(), W_OK) != 0) return;
    // A file opened read-only stays so for its connection, and so does the
    // shared index beside it, which SQLite made with the file's mode of the
    // time: once the file may be written, both are opened afresh. The
    // connection that reads the player's values is let go only once a new
    // one can be had.
    OpenFailure failure = OpenFailure::None;
    std::string reason;
    if (_connection) {
        // A trial run: the connection it opens is closed again at the end of this condition. If it
        // fails, the old connection stays in use.
        if (!Connection::Open(_file, failure, reason)) return;
        MatchJournalModes(_file);
    }
    // The old connection is closed before the new one opens, so that the shared index is opened
    // anew as well.
    _connection.reset();
    _connection = Connection::Open(_file, failure, reason);
    // Shares _refusing with StepToDone, so a file that stays closed is reported once and not at
    // each later write.
    if (!_connection && !_refusing) {
        Log::Error("Settings store " + _file.string() + " cannot be opened again: " + reason);
        _refusing = true;
    }
}

// Gives the default when the key is absent, the read fails, the stored type differs or the number
// does not fit. A key written with SetFloat therefore reads as the default here, even if its value
// is whole.
int SqliteSettingsStore::GetInt(const std::string& key, int defaultValue) const {
    if (!_connection) return defaultValue;
    sqlite3_stmt* select = _connection->select.get();
    const StatementUse use(select);
    if (BindKey(select, key) != SQLITE_OK) return defaultValue;
    const int code = sqlite3_step(select);
    if (code != SQLITE_ROW) {
        // SQLITE_DONE means that no row has this key, which is an ordinary answer; other codes are
        // real read errors and are logged.
        if (code != SQLITE_DONE) ReportError("cannot read " + key);
        return defaultValue;
    }
    if (sqlite3_column_int(select, 0) != TYPE_INT || sqlite3_column_type(select, 1) != SQLITE_INTEGER) {
        return defaultValue;
    }
    const sqlite3_int64 value = sqlite3_column_int64(select, 1);
    // The column holds 64 bits, so a value such as 3000000000 can be in the file; it gives the
    // default instead of being cut down to a different int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) return defaultValue;
    return static_cast<int>(value);
}

float SqliteSettingsStore::GetFloat(const std::string& key, float defaultValue) const {
    if (!_connection) return defaultValue;
    sqlite3_stmt* select = _connection->select.get();
    const StatementUse use(select);
    if (BindKey(select, key) != SQLITE_OK) return defaultValue;
    const int code = sqlite3_step(select);
    if (code != SQLITE_ROW) {
        if (code != SQLITE_DONE) ReportError("cannot read " + key);
        return defaultValue;
    }
    // The type column is checked before the storage class, because the NULL case below is a NaN
    // only in a row written as a float.
    if (sqlite3_column_int(select, 0) != TYPE_FLOAT) return defaultValue;
    switch (sqlite3_column_type(select, 1)) {
        case SQLITE_FLOAT:
            // SetFloat widened the value to double, which is exact, so narrowing it again gives
            // back the same float.
            return static_cast<float>(sqlite3_column_double(select, 1));
        case SQLITE_NULL:
            // SQLite keeps a NaN as NULL; a float written as NaN reads back as NaN.
            return std::numeric_limits<float>::quiet_NaN();
        default:
            return defaultValue;
    }
}

std::string SqliteSettingsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    if (!_connection) return defaultValue;
    sqlite3_stmt* select = _connection->select.get();
    const StatementUse use(select);
    if (BindKey(select, key) != SQLITE_OK) return defaultValue;
    const int code = sqlite3_step(select);
    if (code != SQLITE_ROW) {
        if (code != SQLITE_DONE) ReportError("cannot read " + key);
        return defaultValue;
    }
    if (sqlite3_column_int(select, 0) != TYPE_STRING || sqlite3_column_type(select, 1) != SQLITE_TEXT) {
        return defaultValue;
    }
    // Read as bytes with a length rather than as a C string, so a value with a NUL inside comes
    // back whole. The pointer belongs to the statement and ends with its reset, so the text is
    // copied into the result before StatementUse runs.
    const auto* text = static_cast<const char*>(sqlite3_column_blob(select, 1));
    const int size = sqlite3_column_bytes(select, 1);
    return text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
}

// Common path of the three setters: binds the key as parameter 1, the type as 2 and leaves
// parameter 3 to bindValue. The upsert replaces the whole row, so writing a key with another type
// changes its type as well.
bool SqliteSettingsStore::Write(const std::string& key, int type,
                                const std::function<int(sqlite3_stmt*)>& bindValue) {
    // Taken before the outcome is known, so a refused write moves the stamp too; a polling reader
    // then reads once more than needed but does not miss a change.
    _stamp = NewChangeStamp();
    Reconnect();
    if (!_connection) return false;
    // Fetched only after Reconnect, which may have replaced the connection and its statements.
    sqlite3_stmt* upsert = _connection->upsert.get();
    const StatementUse use(upsert);
    if (BindKey(upsert, key) != SQLITE_OK || sqlite3_bind_int(upsert, 2, type) != SQLITE_OK ||
        bindValue(upsert) != SQLITE_OK) {
        ReportError("cannot write " + key);
        return false;
    }
    return StepToDone(upsert, "cannot write " + key);
}

bool SqliteSettingsStore::SetInt(const std::string& key, int value) {
    return Write(key, TYPE_INT, [value](sqlite3_stmt* s) { return sqlite3_bind_int64(s, 3, value); });
}

bool SqliteSettingsStore::SetFloat(const std::string& key, float value) {
    // SQLite turns a NaN bound as a double into NULL; GetFloat relies on this to give the NaN
    // back.
    return Write(key, TYPE_FLOAT, [value](sqlite3_stmt* s) { return sqlite3_bind_double(s, 3, value); });
}

bool SqliteSettingsStore::SetString(const std::string& key, const std::string& value) {
    // Capturing value by reference is enough, because Write calls the function before it returns.
    return Write(key, TYPE_STRING, [&value](sqlite3_stmt* s) {
        return sqlite3_bind_text64(s, 3, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    });
}

// Answers for a key of any type, so it can be true while a getter for another type still gives its
// default.
bool SqliteSettingsStore::HasKey(const std::string& key) const {
    if (!_connection) return false;
    sqlite3_stmt* select = _connection->select.get();
    const StatementUse use(select);
    if (BindKey(select, key) != SQLITE_OK) return false;
    const int code = sqlite3_step(select);
    if (code != SQLITE_ROW && code != SQLITE_DONE) ReportError("cannot read " + key);
    return code == SQLITE_ROW;
}

// Deleting a key that is not there still ends in SQLITE_DONE, so it returns true; false means that
// the delete could not be carried out.
bool SqliteSettingsStore::DeleteKey(const std::string& key) {
    _stamp = NewChangeStamp();
    Reconnect();
    if (!_connection) return false;
    sqlite3_stmt* remove = _connection->remove.get();
    const StatementUse use(remove);
    if (BindKey(remove, key) != SQLITE_OK) {
        ReportError("cannot delete " + key);
        return false;
    }
    return StepToDone(remove, "cannot delete " + key);
}

bool SqliteSettingsStore::DeleteAll() {
    _stamp = NewChangeStamp();
    Reconnect();
    if (!_connection) return false;
    // This deletes the rows but keeps the table, so the other prepared statements remain usable.
    sqlite3_stmt* removeAll = _connection->removeAll.get();
    const StatementUse use(removeAll);
    return StepToDone(removeAll, "cannot delete all keys");
}

bool SqliteSettingsStore::Save() {
    // Every write is already committed; folding the log back into the file
    // keeps it small. A reader holding the log back is no failure.
    _stamp = NewChangeStamp();
    Reconnect();
    if (!_connection) return false;
    int logFrames = 0;
    int checkpointed = 0;
    // A passive checkpoint copies what it can without waiting for other connections, and whatever
    // is left stays in the log for a later one. SQLITE_BUSY therefore counts as success below: the
    // writes are committed either way.
    const int code = sqlite3_wal_checkpoint_v2(_connection->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                               &logFrames, &checkpointed);
    if (code == SQLITE_OK || code == SQLITE_BUSY) return true;
    // A file that refuses writes cannot be tidied either; that was said already.
    if (!_refusing) ReportError("cannot save");
    return false;
}

namespace {

// The file of a run that has none: nothing in it, every write refused.
class NoSettingsFile final : public ISettingsStore {
public:
    int GetInt(const std::string&, int defaultValue) const override { return defaultValue; }
    float GetFloat(const std::string&, float defaultValue) const override { return defaultValue; }
    std::string GetString(const std::string&, const std::string& defaultValue) const override { return defaultValue; }
    bool SetInt(const std::string&, int) override { return false; }
    bool SetFloat(const std::string&, float) override { return false; }
    bool SetString(const std::string&, const std::string&) override { return false; }
    bool HasKey(const std::string&) const override { return false; }
    bool DeleteKey(const std::string&) override { return false; }
    bool DeleteAll() override { return false; }
    bool Save() override { return false; }
    // Nothing in it ever changes.
    std::uint64_t changeStamp() const override { return _stamp; }

private:
    // Taken once per object: it differs from the stamps of other stores and, not being 0, tells a
    // polling reader that nothing has moved.
    const std::uint64_t _stamp = NewChangeStamp();
};

}  // namespace

// With every write refused below it, the write-back store holds the run's values in memory. The
// name takes the place that the file path has in OpenSettingsStore.
std::unique_ptr<ISettingsStore> UnsavedSettingsStore(const std::string& name) {
    return std::make_unique<WriteBackSettingsStore>(std::make_unique<NoSettingsFile>(), name);
}

// Gives a usable store in both cases, so callers need no null check. When the file fails, Open has
// already logged why, and the line here adds what that means for the run.
std::unique_ptr<ISettingsStore> OpenSettingsStore(const std::filesystem::path& file) {
    if (auto store = SqliteSettingsStore::Open(file)) {
        return std::make_unique<WriteBackSettingsStore>(std::move(store), file.string());
    }
    Log::Error("Settings store " + file.string() + " is unavailable; this run keeps its settings in memory only");
    return UnsavedSettingsStore(file.string());
}

}  // namespace engine
