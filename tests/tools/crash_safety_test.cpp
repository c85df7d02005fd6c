// The crash-safety check: a few kills of the real game pass it, and a game
// whose store lacks what its trace acknowledged, or whose store is spoiled,
// fails it. The long run (a thousand kills) is not part of the tests:
//   /usr/bin/python3 tools/crash_safety.py --runs 1000

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(TRAPDOOR_SOURCE_DIR) / "tools" / "crash_safety.py";
constexpr const char* kPython = "/usr/bin/python3";

// Gives each test its own randomly named folder, which holds the fake game and the profile and is
// removed afterwards. Nothing is cleared between two Check calls of one test, so the second starts
// from what the first left there.
class CrashSafety : public ::testing::Test {
protected:
    CrashSafety() {
        std::random_device device;
        folder = fs::temp_directory_path() / ("trapdoor-crash-test-" + std::to_string(device()));
        fs::create_directories(folder);
    }
    ~CrashSafety() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }

    // A stand-in for the game: it writes `trace` lines and lays out its store
    // with `sql`, then waits for the kill.
    fs::path FakeGame(const std::string& trace, const std::string& sql) const {
        const fs::path exe = folder / "fake-game";
        // The script pairs its arguments, so --trace F --profile P becomes a dictionary of two
        // paths. Both texts are pasted into triple-quoted Python strings, so they must not contain
        // ''' and a backslash in them would act as an escape. The trace is written before the
        // store, and the long sleep keeps the process alive to be killed.
        std::ofstream(exe) << "#!/usr/bin/python3\n"
                              "import sqlite3, sys, time\n"
                              "args = dict(zip(sys.argv[1::2], sys.argv[2::2]))\n"
                              "open(args['--trace'], 'w').write('''" << trace << "''')\n"
                              "db = sqlite3.connect(args['--profile'] + '/settings.sqlite')\n"
                              "db.executescript('''" << sql << "''')\n"
                              "db.commit()\n"
                              "time.sleep(60)\n";
        // The file is started directly through its #! line, which needs the execute permission.
        fs::permissions(exe, fs::perms::owner_all);
        return exe;
    }
    // The lower delay is fixed at 0.5, so passing 0.5 as `maxDelay` leaves a single possible
    // delay.
    testing_support::ProgramResult Check(const fs::path& exe, int runs, double maxDelay) const {
        return testing_support::RunProgram({kPython, kScript.string(), "--exe", exe.string(), "--runs",
                                            std::to_string(runs), "--min-delay", "0.5", "--max-delay",
                                            std::to_string(maxDelay), "--profile", (folder / "profile").string()});
    }

    fs::path folder;
};

// IF NOT EXISTS lets the script run again on a profile that already has the table.
constexpr const char* kLayout =
    "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);";

TEST_F(CrashSafety, AFewKillsOfTheGameLoseNothing) {
    const auto result = Check(TRAPDOOR_EXE, 5, 3.0);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(result.output.find("integrity failures: 0; runs that lost acknowledged progress: 0"), std::string::npos)
        << result.output;
}

TEST_F(CrashSafety, AStoreWithoutWhatTheTraceAcknowledgedFails) {
    // The last line is marked unsaved, so the acknowledged balance is 500, not 600. The store
    // holds 100 coins and no card, hence both losses are expected.
    const std::string trace =
        "{\"ev\":\"coins\",\"delta\":500,\"balance\":500}\n"
        "{\"ev\":\"card\",\"name\":\"Star\"}\n"
        "{\"ev\":\"coins\",\"delta\":100,\"balance\":600,\"saved\":false}\n";
    const auto result = Check(FakeGame(trace, std::string(kLayout) + "INSERT INTO settings VALUES('COINS1', 0, 100);"),
                              1, 0.5);
    EXPECT_EQ(result.status, 1) << result.output;
    EXPECT_NE(result.output.find("coins went back from 500 to 100"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("cards lost: star"), std::string::npos) << result.output;
}

TEST_F(CrashSafety, AnUnsavedLineIsNoAcknowledgement) {
    const std::string trace = "{\"ev\":\"coins\",\"delta\":100,\"balance\":600,\"saved\":false}\n"
                              "{\"ev\":\"level\",\"level\":9";  // cut by the kill: no line
    // The store's 100 coins are below the 600 in the trace, yet this must pass, because neither
    // line counts.
    const auto result = Check(FakeGame(trace, std::string(kLayout) + "INSERT INTO settings VALUES('COINS1', 0, 100);"),
                              1, 0.5);
    EXPECT_EQ(result.status, 0) << result.output;
}

TEST_F(CrashSafety, ASpoiledStoreFails) {
    // The first run only has to leave a valid database for the next step to damage.
    const auto result = Check(FakeGame("", "CREATE TABLE t(x);"), 1, 0.5);
    ASSERT_EQ(result.status, 0) << result.output;
    // Opening for both reading and writing keeps the existing contents, so only the first 26 bytes
    // change; they cover the signature at the start of an SQLite file.
    std::fstream store(folder / "profile" / "settings.sqlite", std::ios::binary | std::ios::in | std::ios::out);
    store.seekp(0);
    store.write("this is no database at all", 26);
    store.close();
    // SELECT 1 writes nothing, so the fake game does not repair the damaged file before it is
    // checked.
    const auto spoiled = Check(FakeGame("", "SELECT 1;"), 1, 0.5);
    EXPECT_EQ(spoiled.status, 1) << spoiled.output;
    EXPECT_NE(spoiled.output.find("integrity"), std::string::npos) << spoiled.output;
}

}  // namespace
