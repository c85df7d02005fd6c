/*
 * Drives the settings stores through ISettingsStore and checks what callers may rely on: exact
 * round trips by type, change stamps and survival on disk. A typed fixture asks a factory for a
 * store and repeats the same tests on the in-memory store, the SQLite store and the layered store
 * that the game opens. The SQLite fixture hands out only a folder and a path, so a test can spoil,
 * inspect or reopen the file itself, or kill a process that is writing it. Stores there are closed
 * before a reopening, because the question is what reached the disk.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <regex>
#include <vector>

#include "data_test_support.h"
#include "engine/data/after_write_settings_store.h"
#include "engine/data/settings_store.h"
#include "engine/data/sqlite_settings_store.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::ReadBytes;
using testing::TempFolder;

// Both backends must behave the same, so the round trips run on each.
class StoreFactory {
public:
    virtual ~StoreFactory() = default;
    virtual std::unique_ptr<ISettingsStore> Make() = 0;
};

class MemoryFactory : public StoreFactory {
public:
    std::unique_ptr<ISettingsStore> Make() override { return std::make_unique<MemorySettingsStore>(); }
};

class SqliteFactory : public StoreFactory {
public:
    std::unique_ptr<ISettingsStore> Make() override {
        return SqliteSettingsStore::Open(_folder.path() / "settings.sqlite");
    }

private:
    TempFolder _folder;
};

template <class Factory>
class SettingsStoreTest : public ::testing::Test {
protected:
    // The null check has to sit here: a fatal failure in SetUp makes GoogleTest skip the test
    // body, which would otherwise dereference a null store.
    void SetUp() override {
        store = factory.Make();
        ASSERT_NE(store, nullptr);
    }
    // Declared before the store so that it is destroyed after it: the store lets go of its file
    // before the factory's folder goes.
    Factory factory;
    std::unique_ptr<ISettingsStore> store;
};

// The store the game runs on: the file behind the layer that holds refused writes.
class GameStoreFactory : public StoreFactory {
public:
    std::unique_ptr<ISettingsStore> Make() override { return OpenSettingsStore(_folder.path() / "settings.sqlite"); }

private:
    TempFolder _folder;
};

using Backends = ::testing::Types<MemoryFactory, SqliteFactory, GameStoreFactory>;
TYPED_TEST_SUITE(SettingsStoreTest, Backends);

// Every change through `store` gives a stamp not seen before; reads give none.
void ExpectStampMovesWithEachChangeOnly(ISettingsStore& store, const char* name) {
    // Holds the stamps of all changes so far, not just the latest, so a stamp that went 1, 2, 1
    // fails even though it moved each time.
    std::vector<std::uint64_t> seen{store.changeStamp()};
    ASSERT_NE(seen.back(), 0u) << name;
    struct Step {
        const char* what;
        bool changes;
        std::function<void()> apply;
    };
    // The order matters: the deletions need the values set before them, and DeleteAll still finds
    // volume and name once coins is gone. Writing the same int again counts as a change, so a
    // stamp says that a write happened, not that a value differs.
    const std::vector<Step> steps = {
        {"SetInt", true, [&] { store.SetInt("coins", 5); }},
        {"GetInt", false, [&] { (void)store.GetInt("coins", 0); }},
        {"the same int again", true, [&] { store.SetInt("coins", 5); }},
        {"SetFloat", true, [&] { store.SetFloat("volume", 0.5f); }},
        {"GetFloat and HasKey", false, [&] { (void)store.GetFloat("volume", 0.0f), (void)store.HasKey("volume"); }},
        {"SetString", true, [&] { store.SetString("name", "x"); }},
        {"GetString", false, [&] { (void)store.GetString("name", ""); }},
        {"DeleteKey", true, [&] { store.DeleteKey("coins"); }},
        {"DeleteAll", true, [&] { store.DeleteAll(); }},
    };
    for (const Step& step : steps) {
        const std::uint64_t before = store.changeStamp();
        step.apply();
        const std::uint64_t after = store.changeStamp();
        if (!step.changes) {
            EXPECT_EQ(after, before) << name << ": " << step.what;
            continue;
        }
        EXPECT_EQ(std::find(seen.begin(), seen.end(), after), seen.end()) << name << ": " << step.what;
        seen.push_back(after);
    }
}

TYPED_TEST(SettingsStoreTest, ChangeStampMovesWithEveryChangeAndOnlyThen) {
    ExpectStampMovesWithEachChangeOnly(*this->store, "this backend");
    // Another store never shares the stamp, even one made later.
    auto other = this->factory.Make();
    EXPECT_NE(other->changeStamp(), this->store->changeStamp());
}

TEST(ChangeStamps, TheLayeredStoresFollowTheirInnerStore) {
    auto unsaved = UnsavedSettingsStore("unsaved");
    ExpectStampMovesWithEachChangeOnly(*unsaved, "a store with no file");
    auto inner = std::make_shared<MemorySettingsStore>();
    AfterWriteSettingsStore after(inner, [] {});
    ExpectStampMovesWithEachChangeOnly(after, "a store with a callback");
    // A write made on the inner store directly is seen from outside too.
    const std::uint64_t before = after.changeStamp();
    // This bypasses the outer store, so the outer stamp can't be a mere count of its own writes;
    // it has to reflect the inner store.
    inner->SetInt("coins", 1);
    EXPECT_NE(after.changeStamp(), before);
}

TYPED_TEST(SettingsStoreTest, IntsRoundTripIncludingExtremes) {
    for (const int value : {0, 1, -1, 42, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
        ASSERT_TRUE(this->store->SetInt("coins", value));
        EXPECT_EQ(this->store->GetInt("coins", 7), value);
    }
}

TYPED_TEST(SettingsStoreTest, FloatsRoundTripExactly) {
    // The comparison is exact, without tolerance: 0.1 has no finite binary form, and the two long
    // literals are the largest float and the smallest normal one, so rounding through short text
    // would show.
    for (const float value : {0.0f, -0.5f, 0.1f, 3.4028235e38f, 1.17549435e-38f,
                              std::numeric_limits<float>::infinity()}) {
        ASSERT_TRUE(this->store->SetFloat("volume", value));
        EXPECT_EQ(this->store->GetFloat("volume", 9.0f), value);
    }
}

TYPED_TEST(SettingsStoreTest, NanStaysNan) {
    ASSERT_TRUE(this->store->SetFloat("fill", std::numeric_limits<float>::quiet_NaN()));
    // NaN is unequal to itself, so EXPECT_EQ can't be used. SQLite turns a NaN bound as a number
    // into NULL, which makes this a case of its own for a store built on it.
    EXPECT_TRUE(std::isnan(this->store->GetFloat("fill", 1.0f)));
}

TYPED_TEST(SettingsStoreTest, StringsRoundTripVerbatim) {
    // The explicit length 10 keeps the part after the NUL byte; without it the std::string would
    // end after three characters. The empty string must come back as itself and not as the
    // default, and quotes and SQL text must come back as plain data.
    const std::vector<std::string> values = {
        "", "fr", "héllo wörld ☃", std::string("nul\0inside", 10),
        "'); DROP TABLE settings; --", "\"quoted\" 'single' `back`", std::string(100000, 'x')};
    for (const std::string& value : values) {
        ASSERT_TRUE(this->store->SetString("name", value));
        EXPECT_EQ(this->store->GetString("name", "default"), value);
    }
}

TYPED_TEST(SettingsStoreTest, KeysAreStoredVerbatim) {
    const std::vector<std::string> keys = {"'; DELETE FROM settings; --", "a\"b", "key with spaces",
                                           "%_wild*", "", "ключ"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(this->store->SetInt(keys[i], static_cast<int>(i) + 100));
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_TRUE(this->store->HasKey(keys[i])) << keys[i];
        EXPECT_EQ(this->store->GetInt(keys[i], -1), static_cast<int>(i) + 100) << keys[i];
    }
    // Neither key was stored. A lookup by pattern would match the first as a wildcard, and a
    // lookup by prefix would find the second in "key with spaces".
    EXPECT_FALSE(this->store->HasKey("%"));
    EXPECT_FALSE(this->store->HasKey("key"));
}

TYPED_TEST(SettingsStoreTest, ReadingAnotherTypeGivesTheDefault) {
    ASSERT_TRUE(this->store->SetInt("i", 5));
    ASSERT_TRUE(this->store->SetFloat("f", 2.5f));
    // Text that looks like a number stays text: reading it as an int gives -1, not 12. Likewise
    // the int 5 read as a float gives -1, not 5.
    ASSERT_TRUE(this->store->SetString("s", "12"));
    EXPECT_EQ(this->store->GetFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(this->store->GetString("i", "none"), "none");
    EXPECT_EQ(this->store->GetInt("f", -1), -1);
    EXPECT_EQ(this->store->GetString("f", "none"), "none");
    EXPECT_EQ(this->store->GetInt("s", -1), -1);
    EXPECT_EQ(this->store->GetFloat("s", -1.0f), -1.0f);
}

TYPED_TEST(SettingsStoreTest, RewritingChangesTheType) {
    ASSERT_TRUE(this->store->SetInt("k", 5));
    ASSERT_TRUE(this->store->SetString("k", "five"));
    EXPECT_EQ(this->store->GetInt("k", -1), -1);
    EXPECT_EQ(this->store->GetString("k"), "five");
}

TYPED_TEST(SettingsStoreTest, MissingKeysGiveDefaults) {
    EXPECT_FALSE(this->store->HasKey("absent"));
    EXPECT_EQ(this->store->GetInt("absent", 3), 3);
    EXPECT_EQ(this->store->GetFloat("absent", 0.25f), 0.25f);
    EXPECT_EQ(this->store->GetString("absent", "x"), "x");
}

TYPED_TEST(SettingsStoreTest, DeleteKeyAndDeleteAll) {
    ASSERT_TRUE(this->store->SetInt("a", 1));
    ASSERT_TRUE(this->store->SetInt("b", 2));
    ASSERT_TRUE(this->store->DeleteKey("a"));
    EXPECT_FALSE(this->store->HasKey("a"));
    EXPECT_TRUE(this->store->HasKey("b"));
    // Deleting a key that isn't there counts as success: the result tells whether the store took
    // the change, not whether something was removed.
    EXPECT_TRUE(this->store->DeleteKey("never-there"));
    ASSERT_TRUE(this->store->DeleteAll());
    EXPECT_FALSE(this->store->HasKey("b"));
    EXPECT_EQ(this->store->GetInt("b", -1), -1);
    EXPECT_TRUE(this->store->Save());
}

class SqliteStoreTest : public ::testing::Test {
protected:
    std::filesystem::path File() const { return folder.path() / "settings.sqlite"; }
    // Finds the files that an opening moved out of the way, by the mark in their names. Directory
    // order is unspecified, so a caller expecting several sorts what it gets.
    std::vector<std::filesystem::path> AsideFiles() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) found.push_back(entry.path());
        }
        return found;
    }
    TempFolder folder;
};

TEST_F(SqliteStoreTest, ValuesSurviveReopening) {
    {
        auto store = SqliteSettingsStore::Open(File());
        ASSERT_NE(store, nullptr);
        store->SetInt("level", 12);
        store->SetFloat("music", 0.75f);
        store->SetString("lang", "pt");
        store->SetInt("gone", 1);
        store->DeleteKey("gone");
    }
    // The block above destroyed the first store, so these values can only come from the file. The
    // deletion has to be as durable as the writes.
    auto store = SqliteSettingsStore::Open(File());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->GetInt("level"), 12);
    EXPECT_EQ(store->GetFloat("music"), 0.75f);
    EXPECT_EQ(store->GetString("lang"), "pt");
    EXPECT_FALSE(store->HasKey("gone"));
}

TEST_F(SqliteStoreTest, FileUsesWriteAheadLogAndRecordsItsSchema) {
    { ASSERT_NE(SqliteSettingsStore::Open(File()), nullptr); }
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(File().c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> db(raw, &sqlite3_close);
    auto queryInt = [&](const char* sql) {
        sqlite3_stmt* statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr), SQLITE_OK);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_ROW);
        const long long value = sqlite3_column_int64(statement, 0);
        // The statement must be finalized before the connection closes; sqlite3_close refuses
        // while one is still open.
        sqlite3_finalize(statement);
        return value;
    };
    EXPECT_EQ(queryInt("PRAGMA user_version"), SqliteSettingsStore::SCHEMA_VERSION);
    // The file header says WAL (bytes 18 and 19 are 2) once the store opened it.
    const std::string header = ReadBytes(File()).substr(0, 20);
    EXPECT_EQ(header[18], 2);
    EXPECT_EQ(header[19], 2);
}

// A child process writes, reporting each write that returned; it is killed
// mid-stream and every reported write must be on disk.
TEST_F(SqliteStoreTest, KilledWriterLosesNoReturnedWrite) {
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        auto store = SqliteSettingsStore::Open(File());
        // _exit ends the child without running the test program's exit handlers or the destructors
        // of objects it inherited, such as the fixture's folder.
        if (!store) _exit(2);
        for (int i = 0; i < 1000000; ++i) {
            if (!store->SetInt("k" + std::to_string(i), i * 3)) _exit(3);
            const char done = 1;
            // One byte is sent only after SetInt has returned true, so the number of bytes read is
            // the number of completed writes, and those are k0, k1 and so on without gaps.
            if (write(pipeEnds[1], &done, 1) != 1) _exit(4);
        }
        _exit(0);
    }
    // The parent has to drop its copy of the write end; otherwise the draining read below would
    // never see end of file and would wait forever.
    close(pipeEnds[1]);
    int acknowledged = 0;
    char buffer[256];
    while (acknowledged < 40) {
        const ssize_t got = read(pipeEnds[0], buffer, 1);
        ASSERT_EQ(got, 1) << "the writer stopped early";
        ++acknowledged;
    }
    // SIGKILL can't be caught, so the store's destructor doesn't run in the child and nothing is
    // closed in an orderly way.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // Writes acknowledged while the kill was on its way count too.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) acknowledged += static_cast<int>(got);
    close(pipeEnds[0]);

    auto store = SqliteSettingsStore::Open(File());
    ASSERT_NE(store, nullptr);
    // With 40 acknowledged writes the last one checked is k39, expected as 117. A write that
    // landed without its byte having been sent isn't checked, since nobody was told about it.
    for (int i = 0; i < acknowledged; ++i) {
        ASSERT_EQ(store->GetInt("k" + std::to_string(i), -1), i * 3) << "write " << i << " of " << acknowledged;
    }
}

struct UnreadableCase {
    const char* name;
    void (*spoil)(const std::filesystem::path& file);
};

void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

void MakeStoreWithValues(const std::filesystem::path& file) {
    auto store = SqliteSettingsStore::Open(file);
    // 200 values of 50 bytes make at least 10000 bytes, which pushes the file past the 4096 that
    // one case leaves intact. Leaving the function closes the store, and SQLite then folds its log
    // into the main file.
    for (int i = 0; i < 200; ++i) store->SetString("key" + std::to_string(i), std::string(50, 'v'));
}

const UnreadableCase kUnreadable[] = {
    {"NotSqlite", [](const std::filesystem::path& file) { WriteText(file, "coins=300\nlevel=4\n"); }},
    {"DamagedHeader",
     [](const std::filesystem::path& file) {
         MakeStoreWithValues(file);
         std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
         // These 16 bytes cover exactly the signature at the start of an SQLite file; the rest of
         // the content stays.
         out.write("Not a database!!", 16);
     }},
    {"DamagedPages",
     [](const std::filesystem::path& file) {
         MakeStoreWithValues(file);
         const auto size = std::filesystem::file_size(file);
         std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
         // The first 4096 bytes stay whole, so the header still looks right and the damage only
         // appears further in. The file must be longer than that, or the subtraction would wrap
         // around.
         out.seekp(4096);
         out.write(std::string(size - 4096, '\xAB').data(), static_cast<std::streamsize>(size - 4096));
     }},
    {"FutureSchema",
     [](const std::filesystem::path& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE settings(a, b); PRAGMA user_version=99;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"ForeignTable",
     [](const std::filesystem::path& file) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_exec(db, "CREATE TABLE settings(name, amount); PRAGMA user_version=1;", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
};

class UnreadableStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStoreTest, IsKeptAsideAndAFreshStoreWorks) {
    GetParam().spoil(File());
    const std::string original = ReadBytes(File());

    // Capture starts after the spoiling, so lines logged while the file was being built don't
    // count towards the single line expected.
    LogCapture log;
    auto store = SqliteSettingsStore::Open(File());
    ASSERT_NE(store, nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(File().string()), std::string::npos) << log.lines[0];

    const auto aside = AsideFiles();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                 std::regex(R"(settings\.sqlite\.corrupt-\d{8}T\d{6}Z)")))
        << aside[0];
    EXPECT_TRUE(ReadBytes(aside[0]) == original) << "the player's file must be kept as it was";
    EXPECT_NE(log.lines[0].find(aside[0].filename().string()), std::string::npos) << log.lines[0];

    EXPECT_FALSE(store->HasKey("key1"));
    ASSERT_TRUE(store->SetInt("coins", 250));
    // Closes the fresh store before the file is opened again. The log must still hold one line
    // afterwards, which shows that the new file was accepted without a second rescue.
    store.reset();
    auto reopened = SqliteSettingsStore::Open(File());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("coins"), 250);
    EXPECT_EQ(log.lines.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableStoreTest, ::testing::ValuesIn(kUnreadable),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, SecondSpoiledFileInTheSameSecondGetsItsOwnName) {
    WriteText(File(), "first");
    LogCapture log;
    ASSERT_NE(SqliteSettingsStore::Open(File()), nullptr);
    WriteText(File(), "second");
    ASSERT_NE(SqliteSettingsStore::Open(File()), nullptr);
    std::vector<std::string> kept;
    for (const auto& file : AsideFiles()) kept.push_back(ReadBytes(file));
    std::sort(kept.begin(), kept.end());
    // If both names came out equal, one file would have replaced the other and only one text would
    // be left.
    EXPECT_EQ(kept, (std::vector<std::string>{"first", "second"}));
}

TEST_F(SqliteStoreTest, UnwritablePlaceFallsBackToAnUnsavedStoreWithAnError) {
    // SQLite creates a missing file but not a missing folder, so this path can't be opened.
    const std::filesystem::path file = folder.path() / "missing-folder" / "settings.sqlite";
    LogCapture log;
    EXPECT_EQ(SqliteSettingsStore::Open(file), nullptr);
    auto store = OpenSettingsStore(file);
    ASSERT_NE(store, nullptr);
    // The run keeps the value, and says it is not on disk.
    EXPECT_FALSE(store->SetInt("coins", 3));
    EXPECT_EQ(store->GetInt("coins"), 3);
    EXPECT_EQ(store->UnsavedCount(), 1u);
    ASSERT_FALSE(log.lines.empty());
    for (const std::string& line : log.lines) EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_TRUE(AsideFiles().empty());
}

}  // namespace
}  // namespace engine
