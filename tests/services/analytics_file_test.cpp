// The analytics file on the player's disk stays within its bounds however
// long the game is played.

#include <gtest/gtest.h>

#include <fstream>

#include "services/analytics_manager.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

std::vector<nlohmann::json> JsonLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

TEST(AnalyticsFileTest, MovesAsideAtItsLimitAndKeepsTheLatestFiles) {
    using Pendra::GameUtils::AnalyticsManager;
    Content content;
    GameRun run(content, NewStore());
    AnalyticsManager& analytics = *run.facade().analyticsManager;
    analytics.maxFileBytes = 2000;
    for (int n = 0; n < 400; ++n) analytics.LogEvent("tap", {{"n", n}});

    const fs::path file = content.profileDir() / AnalyticsManager::FILE_NAME;
    std::vector<fs::path> kept{file};
    for (int index = 1; index <= AnalyticsManager::KEPT_FILES; ++index) {
        kept.push_back(content.profileDir() / ("analytics." + std::to_string(index) + ".jsonl"));
    }
    EXPECT_FALSE(fs::exists(content.profileDir() / "analytics.4.jsonl"));
    // Oldest file last; within and across the files the events run in order, the newest at the end of the current one.
    int next = -1;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) {
        ASSERT_TRUE(fs::exists(*it)) << *it;
        EXPECT_LE(fs::file_size(*it), 2000u) << *it;
        for (const nlohmann::json& line : JsonLines(*it)) {
            if (line.at("event") != "tap") continue;
            const int n = line.at("params").at("n");
            if (next >= 0) {
                EXPECT_EQ(n, next) << *it;
            }
            next = n + 1;
        }
    }
    EXPECT_EQ(next, 400);
}

}  // namespace
}  // namespace services_test
