// The balance chart and tables from balance reports: the counts of several
// seeds add up, a rescued match counts as lost, the band is Wilson's, and a
// report that is not one is named. (The long run over the real game is
//   /usr/bin/python3 tools/balance/balance.py --matches 300 --seeds 1,2,3)

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(TRAPDOOR_SOURCE_DIR) / "tools" / "balance" / "balance.py";
constexpr const char* kPython = "/usr/bin/python3";

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A report of `bot` with one round's counts; the other rounds empty.
std::string Report(const std::string& bot, int round, int wins, int losses, int rescued, double turnsPerWin) {
    std::ostringstream out;
    out << R"({"bot": ")" << bot << R"(", "seed": 1, "rounds": [)";
    for (int r = 0; r < 6; ++r) {
        if (r) out << ", ";
        const bool mine = r == round;
        out << R"({"round": )" << r << R"(, "wins": )" << (mine ? wins : 0) << R"(, "losses": )" << (mine ? losses : 0)
            << R"(, "rescued": )" << (mine ? rescued : 0) << R"(, "turnsPerWin": )" << (mine ? turnsPerWin : 0.0) << "}";
    }
    out << "]}";
    return out.str();
}

class Balance : public ::testing::Test {
protected:
    Balance() {
        std::random_device device;
        folder = fs::temp_directory_path() / ("trapdoor-balance-test-" + std::to_string(device()));
        fs::create_directories(folder / "reports");
    }
    ~Balance() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    testing_support::ProgramResult Draw() const {
        return testing_support::RunProgram({kPython, kScript.string(), "--reports", (folder / "reports").string(),
                                            "--out", (folder / "out").string()});
    }
    fs::path folder;
};

TEST_F(Balance, SeedsAddUpAndARescuedMatchCountsAsLost) {
    std::ofstream(folder / "reports" / "best-seed1.json") << Report("best", 2, 30, 5, 5, 5.0);
    std::ofstream(folder / "reports" / "best-seed2.json") << Report("best", 2, 10, 10, 0, 6.0);
    std::ofstream(folder / "reports" / "greedy-seed1.json") << Report("greedy", 0, 0, 10, 0, 0.0);
    const auto run = Draw();
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string csv = ReadFile(folder / "out" / "balance.csv");
    // 40 wins of 60 (rescued counted), band 95 % Wilson: 0.5406 to 0.7727; 40 of 55 without rescued;
    // turns per win weighted by wins: (30 * 5 + 10 * 6) / 40.
    EXPECT_NE(csv.find("best,2,8th Final,60,40,15,5,0.6667,0.5406,0.7727,0.7273,5.2500"), std::string::npos) << csv;
    // No win: the rate is 0 and its band still spans what 10 matches allow.
    EXPECT_NE(csv.find("greedy,0,32th Final,10,0,10,0,0.0000,0.0000,0.2775,0.0000,"), std::string::npos) << csv;
    // Rounds without a match have no rate.
    EXPECT_NE(csv.find("greedy,5,Final,0,0,0,0,,,,,"), std::string::npos) << csv;
    const std::string md = ReadFile(folder / "out" / "balance.md");
    EXPECT_NE(md.find("| best | 8th Final | 60 | 66.7 | 54.1–77.3 | 72.7 | 5.25 |"), std::string::npos) << md;
    const std::string png = ReadFile(folder / "out" / "balance.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(Balance, WhatIsNotAReportIsNamed) {
    std::ofstream(folder / "reports" / "broken.json") << "{ not json";
    auto run = Draw();
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("broken.json: not a balance report"), std::string::npos) << run.output;

    fs::remove(folder / "reports" / "broken.json");
    std::ofstream(folder / "reports" / "other.json") << R"({"matches": 3})";
    run = Draw();
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("other.json: not a balance report (no \"bot\" or \"rounds\")"), std::string::npos)
        << run.output;

    fs::remove(folder / "reports" / "other.json");
    run = Draw();
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("no report (*.json) there"), std::string::npos) << run.output;
}

}  // namespace
