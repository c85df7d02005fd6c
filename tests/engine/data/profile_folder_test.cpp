/*
 * Checks how the folder for a player's data is chosen and created. ResolveProfileFolder picks a
 * path from the profile argument, then XDG_DATA_HOME, then HOME; EnsureProfileFolder creates it;
 * PrepareProfileFolder does both. The environment comes in as a lookup function, so the tests hand
 * over a map and leave the real process environment alone. Failures are counted through the
 * captured error log.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

#include "data_test_support.h"
#include "engine/data/profile_folder.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::TempFolder;

// The map moves into the returned function, which therefore stands on its own after this call. A
// name that is not in the map gives nullopt, while one set to an empty text gives that text, so
// the two stay distinct.
EnvironmentLookup Environment(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto found = values.find(name);
        if (found == values.end()) return std::nullopt;
        return found->second;
    };
}

struct ResolveCase {
    const char* name;
    std::optional<std::string> profile;
    std::map<std::string, std::string> environment;
    std::string expected;
    // Last and with a default, so that only the cases about the app's own folder name need to give
    // it.
    std::string folderName = "trapdoor";
};

class ResolveProfileFolderTest : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveProfileFolderTest, PicksTheFirstPlaceThatIsGiven) {
    const ResolveCase& c = GetParam();
    const auto folder = ResolveProfileFolder(c.profile, c.folderName, Environment(c.environment));
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(folder->string(), c.expected);
}

// The profile argument is used as it stands, without the app's folder name: "/tmp/p" stays
// "/tmp/p". The other places get it added: "/x/data" becomes "/x/data/trapdoor", and HOME "/h"
// becomes "/h/.local/share/trapdoor".
INSTANTIATE_TEST_SUITE_P(
    Places, ResolveProfileFolderTest,
    ::testing::Values(
        ResolveCase{"ProfileArgumentWins", "/tmp/p", {{"XDG_DATA_HOME", "/x"}, {"HOME", "/h"}}, "/tmp/p"},
        ResolveCase{"DataHome", std::nullopt, {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/h"}}, "/x/data/trapdoor"},
        ResolveCase{"EmptyDataHomeFallsBackToHome", std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/h"}},
                    "/h/.local/share/trapdoor"},
        ResolveCase{"RelativeDataHomeIsIgnored", std::nullopt, {{"XDG_DATA_HOME", "rel"}, {"HOME", "/h"}},
                    "/h/.local/share/trapdoor"},
        ResolveCase{"HomeOnly", std::nullopt, {{"HOME", "/home/ann"}}, "/home/ann/.local/share/trapdoor"},
        ResolveCase{"TheAppNamesItsFolder", std::nullopt, {{"XDG_DATA_HOME", "/x"}}, "/x/other", "other"},
        ResolveCase{"TheAppsNameUnderHome", std::nullopt, {{"HOME", "/h"}}, "/h/.local/share/other", "other"}),
    [](const auto& info) { return std::string(info.param.name); });

// HOME is set, so falling back would have worked; an argument that was given but is empty must
// fail rather than quietly use another folder.
TEST(ProfileFolderTest, EmptyProfileArgumentIsAnErrorNamingTheArgument) {
    LogCapture log;
    EXPECT_FALSE(ResolveProfileFolder(std::string(), "trapdoor", Environment({{"HOME", "/h"}})).has_value());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("--profile"), std::string::npos);
}

TEST(ProfileFolderTest, CreatesMissingParentsPrivately) {
    TempFolder temp;
    const std::filesystem::path folder = temp.path() / "a" / "b" / "trapdoor";
    ASSERT_TRUE(EnsureProfileFolder(folder));
    for (const auto& made : {temp.path() / "a", temp.path() / "a" / "b", folder}) {
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask leaves only the permission bits. The parents are checked as well as the last
        // folder, since a plain mkdir under the common umask 022 would leave them at 0755,
        // readable by other users.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(EnsureProfileFolder(folder)) << "an existing folder is fine";
}

TEST(ProfileFolderTest, PrepareUsesDataHome) {
    TempFolder temp;
    const auto folder =
        PrepareProfileFolder(std::nullopt, "trapdoor", Environment({{"XDG_DATA_HOME", temp.path().string()}}));
    ASSERT_TRUE(folder.has_value());
    EXPECT_EQ(*folder, temp.path() / "trapdoor");
    EXPECT_TRUE(std::filesystem::is_directory(*folder));
}

TEST(ProfileFolderTest, FileInTheWayIsAnErrorNamingTheFolder) {
    TempFolder temp;
    temp.Write("blocker", "not a folder");
    // The file stands once as the folder itself and once as its parent. The capture is made inside
    // the loop, so the count of one holds for each attempt.
    for (const auto& folder : {temp.path() / "blocker", temp.path() / "blocker" / "trapdoor"}) {
        LogCapture log;
        EXPECT_FALSE(EnsureProfileFolder(folder)) << folder;
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(folder.string()), std::string::npos) << log.lines[0];
    }
}

}  // namespace
}  // namespace engine
