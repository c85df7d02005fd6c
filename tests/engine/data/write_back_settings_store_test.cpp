// The store the game runs on keeps what the file refuses: reads give the
// run's values, the file gets them, oldest first, once it takes writes again,
// and nothing the file took is ever lost or overwritten by an older value.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data_test_support.h"
#include "engine/data/sqlite_settings_store.h"
#include "engine/data/write_back_settings_store.h"
#include "support/flaky_settings_file.h"
#include "support/test_world.h"

namespace engine {
namespace {

using FlakyFile = testing_support::FlakySettingsFile;

class WriteBackTest : public ::testing::Test {
protected:
    // The store owns the flaky file, so a test steers the file through the switches it was built
    // with; they are declared before the store and therefore outlive it.
    WriteBackTest() {
        auto file = std::make_unique<FlakyFile>(switches);
        store = std::make_unique<WriteBackSettingsStore>(std::move(file));
    }
    // Reads what the file itself holds, past the values still waiting. A test compares it with the
    // store's own reads to tell the two apart.
    const ISettingsStore& file() const { return store->file(); }
    std::vector<nlohmann::ordered_json> StoreLines() const {
        std::vector<nlohmann::ordered_json> lines;
        for (const auto& line : world.TraceEvents()) {
            if (line.value("ev", "") == "store") lines.push_back(line);
        }
        return lines;
    }

    TestWorld world;
    FlakyFile::Switches switches;
    std::unique_ptr<WriteBackSettingsStore> store;
};

TEST_F(WriteBackTest, ARefusedWriteIsReadBackAndWrittenWhenTheFileTakesWritesAgain) {
    ASSERT_TRUE(store->SetInt("COINS1", 110));
    switches.refusing = true;
    EXPECT_FALSE(store->SetInt("COINS1", 210));
    EXPECT_FALSE(store->SetInt("COINS1", 300));
    EXPECT_EQ(store->GetInt("COINS1", 0), 300);
    EXPECT_EQ(file().GetInt("COINS1", 0), 110);
    EXPECT_EQ(store->UnsavedCount(), 1u);

    switches.refusing = false;
    // A new write sends the waiting ones first, so this one call brings both COINS1=300 and
    // LEVEL1=4 into the file.
    EXPECT_TRUE(store->SetInt("LEVEL1", 4));
    EXPECT_EQ(file().GetInt("COINS1", 0), 300);
    EXPECT_EQ(file().GetInt("LEVEL1", 0), 4);
    EXPECT_EQ(store->UnsavedCount(), 0u);
}

TEST_F(WriteBackTest, SaveWritesTheHeldValuesThrough) {
    switches.refusing = true;
    store->SetString("LANGUAGE1", "fr");
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(file().HasKey("LANGUAGE1"));
    switches.refusing = false;
    EXPECT_TRUE(store->Save());
    EXPECT_EQ(file().GetString("LANGUAGE1", ""), "fr");
    EXPECT_EQ(store->UnsavedCount(), 0u);
}

TEST_F(WriteBackTest, TheFileTakesTheHeldValuesInTheOrderTheyWereLastWritten) {
    switches.refusing = true;
    store->SetInt("a", 1);
    store->SetInt("b", 2);
    store->SetInt("a", 3);
    switches.refusing = false;
    ASSERT_TRUE(store->SetInt("c", 4));
    // The second write to a moves it behind b, and the overwritten a=1 is never sent. The new c=4
    // comes after the held values.
    EXPECT_EQ(switches.taken, (std::vector<std::string>{"b=2", "a=3", "c=4"}));
}

TEST_F(WriteBackTest, AFileThatTakesOnlySomeWritesLosesNoneOfTheRest) {
    switches.refusing = true;
    for (int i = 0; i < 5; ++i) store->SetInt("k" + std::to_string(i), i + 10);
    switches.refusing = false;
    // The file takes two writes and refuses the third, so k0 and k1 arrive while k2, k3 and k4
    // keep waiting.
    switches.quota = 2;
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(switches.taken, (std::vector<std::string>{"k0=10", "k1=11"}));
    EXPECT_EQ(store->UnsavedCount(), 3u);
    // The first value still waiting is refused again: the new one waits behind it.
    EXPECT_FALSE(store->SetInt("k0", 20));
    switches.quota = -1;
    ASSERT_TRUE(store->Save());
    for (int i = 1; i < 5; ++i) EXPECT_EQ(file().GetInt("k" + std::to_string(i), -1), i + 10);
    // k0=10 was already in the file when 20 was queued, so the later value has to win.
    EXPECT_EQ(file().GetInt("k0", -1), 20);
}

TEST_F(WriteBackTest, DeletionsWaitLikeWrites) {
    store->SetInt("gone", 1);
    store->SetInt("kept", 2);
    switches.refusing = true;
    EXPECT_FALSE(store->DeleteKey("gone"));
    EXPECT_FALSE(store->HasKey("gone"));
    EXPECT_EQ(store->GetInt("gone", -1), -1);
    EXPECT_TRUE(file().HasKey("gone"));

    // While refused, this hides everything the file still holds, including kept, which was never
    // deleted by name. The later fresh has to be replayed after it, or the clearing would wipe it
    // too.
    EXPECT_FALSE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("kept"));
    EXPECT_EQ(store->GetInt("kept", -1), -1);
    EXPECT_FALSE(store->SetInt("fresh", 3));
    EXPECT_EQ(store->GetInt("fresh", -1), 3);

    switches.refusing = false;
    ASSERT_TRUE(store->Save());
    EXPECT_FALSE(file().HasKey("gone"));
    EXPECT_FALSE(file().HasKey("kept"));
    EXPECT_EQ(file().GetInt("fresh", -1), 3);
}

TEST_F(WriteBackTest, ReadingAnotherTypeOfAHeldValueGivesTheDefault) {
    switches.refusing = true;
    store->SetString("s", "12");
    EXPECT_EQ(store->GetInt("s", -1), -1);
    EXPECT_EQ(store->GetFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(store->GetString("s", ""), "12");
}

TEST_F(WriteBackTest, TheTraceSaysOnceWhenValuesAreHeldAndWhenTheyAreWritten) {
    switches.refusing = true;
    store->SetInt("COINS1", 1);
    store->SetInt("KEYS1", 2);
    store->Save();
    switches.refusing = false;
    store->Save();
    store->SetInt("COINS1", 3);
    const auto lines = StoreLines();
    ASSERT_EQ(lines.size(), 2u);
    // Each default differs from the expected value, so a missing field fails the check. The
    // refused KEYS1, the failed Save and the final write that succeeds at once add no lines of
    // their own.
    EXPECT_EQ(lines[0].value("saved", true), false);
    EXPECT_EQ(lines[0].value("key", ""), "COINS1");
    EXPECT_EQ(lines[1].value("saved", false), true);
    EXPECT_EQ(lines[1].value("written", 0), 2);
    EXPECT_EQ(world.ErrorCount(), 1);
}

// Runs `body` in a child process without root's right to write any file, so
// that a file's mode holds (as root the child takes the unprivileged user and
// the folder is handed to it). Returns the child's exit code.
int RunUnprivileged(const std::filesystem::path& folder, const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (geteuid() == 0) {
            constexpr uid_t kNobody = 65534;
            // Ownership must be handed over before setuid, since the process can't do it
            // afterwards, and the group is changed before the user for the same reason. The folder
            // goes along because SQLite creates its log files beside the database.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                if (chown(entry.path().c_str(), kNobody, kNobody) != 0) _exit(90);
            }
            if (chown(folder.c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) _exit(91);
        }
        // _exit keeps the child from destroying objects inherited from the parent, such as the
        // temporary folder that the parent still uses.
        _exit(body());
    }
    int status = 0;
    // A child that was killed counts as a failure too: the negative result can't be mistaken for
    // an exit code.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -2;
    return WEXITSTATUS(status);
}

TEST(SqliteWriteBack, AFileReadOnlyAtStartIsWrittenOnceItCanBe) {
    testing::TempFolder folder;
    const std::filesystem::path file = folder.path() / SqliteSettingsStore::FILE_NAME;
    {
        auto store = SqliteSettingsStore::Open(file);
        ASSERT_NE(store, nullptr);
        ASSERT_TRUE(store->SetInt("COINS1", 110));
    }
    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    const int code = RunUnprivileged(folder.path(), [&] {
        World world;
        world.MakeCurrent();
        world.logger().SetStderr(false);
        std::unique_ptr<ISettingsStore> store = OpenSettingsStore(file);
        // Each step returns its own number, since the exit code is what the parent gets to see:
        // 12, for instance, means the count of unsaved values was wrong.
        if (store->SetInt("COINS1", 300)) return 10;  // a read-only file took a write
        if (store->GetInt("COINS1", 0) != 300) return 11;
        if (store->UnsavedCount() != 1) return 12;
        if (chmod(file.c_str(), 0644) != 0) return 13;
        // The same store object is used after the mode changes, without reopening: this write must
        // also bring the waiting COINS1=300 into the file.
        if (!store->SetInt("LEVEL1", 5)) return 14;  // the file can be written again
        if (store->UnsavedCount() != 0) return 15;
        return 0;
    });
    ASSERT_EQ(code, 0) << "see the step numbered in the child";
    auto reopened = SqliteSettingsStore::Open(file);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->GetInt("COINS1"), 300);
    EXPECT_EQ(reopened->GetInt("LEVEL1"), 5);
}

}  // namespace
}  // namespace engine
