// trace_check TRACE...: checks the rules of tests/e2e/trace_rules.h and
// match_rules.h on whole
// runs written with --trace, for runs too long for the test suite (hundreds
// of matches of every bot). Prints each broken rule and a line of counts per
// file; exits 1 when a rule is broken, 2 when a file cannot be read.

#include <filesystem>
#include <iostream>

#include "e2e/match_rules.h"
#include "e2e/trace_run.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: trace_check TRACE.jsonl...\n";
        return 2;
    }
    const testing_support::CharacterAnswers answers = testing_support::ContentAnswers();
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path file = argv[i];
        if (!std::filesystem::is_regular_file(file)) {
            std::cerr << file.string() << ": no such trace\n";
            status = 2;
            continue;
        }
        const std::vector<nlohmann::ordered_json> lines = testing_support::ReadTrace(file);
        testing_support::TraceRules rules(answers);
        std::vector<std::string> broken = rules.Check(lines);
        testing_support::MatchRules flow;
        for (const std::string& line : flow.Check(lines)) broken.push_back("match flow: " + line);
        for (const std::string& line : broken) std::cout << file.string() << ": " << line << "\n";
        std::cout << file.string() << ": " << broken.size() << " broken rules; checked:";
        for (const auto& [rule, count] : testing_support::CountsByRule(rules.counts())) {
            std::cout << " " << rule << " " << count;
        }
        const testing_support::MatchRuleCounts& f = flow.counts();
        std::cout << " flow: playerMoves " << f.playerMoves << " challengerTurns " << f.challengerTurns << " payouts "
                  << f.payouts << " bonusUses " << f.bonusUses << " adsShown " << f.adsShown << "\n";
        if (!broken.empty() && status == 0) status = 1;
    }
    return status;
}
