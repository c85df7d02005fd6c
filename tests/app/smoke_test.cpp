/*
 * Runs the built program with --version and expects exit status zero.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

TEST(App, VersionExitsCleanly) {
    const std::string cmd = std::string(TRAPDOOR_EXE) + " --version > /dev/null";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
}
