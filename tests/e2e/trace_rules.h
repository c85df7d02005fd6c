#pragma once
// The rules a run's trace must keep, checked from the trace lines alone, with
// the characters' answers as their pictures show them (the content's
// character data). Each broken rule is one line naming the event. A field an
// older trace does not carry leaves the rules that need it unchecked; a field
// that is there and wrong is a broken rule.

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/trace_bonus_rules.h"
#include "e2e/trace_line.h"
#include "e2e/trace_payout_rules.h"
#include "e2e/trace_turn_rules.h"

namespace testing_support {

// answers[character][question]: the character's truthful answer.
using CharacterAnswers = std::map<std::string, std::map<std::string, bool>>;

// How many events each rule checked, so a clean trace can be told from an empty one.
struct TraceRuleCounts {
    int matches = 0;
    int questions = 0;        // asks checked against their board's drops
    int drops = 0;            // drops checked against the question before them
    int answers = 0;          // the player's answers checked against the truth
    int targets = 0;          // challenger targets checked against the round's range
    int turns = 0;            // moves checked against whose turn it was
    int playerStarts = 0;     // the player's moves checked against the map change before them
    int challengerTurns = 0;  // the challenger's moves checked against the map's state
    int awaited = 0;          // challenger's moves followed to their accepted answer or skip
    int payouts = 0;          // win and win_ad coins checked against their match
    int bonusSpends = 0;      // bonus spends and refunds checked against the count before them
    int bonusUses = 0;        // bonus uses checked against their spend and effect
    int choices = 0;          // choices left checked against the moves made
};

// Each count by its name, for a test to ask that every rule saw something.
inline std::vector<std::pair<std::string, int>> CountsByRule(const TraceRuleCounts& c) {
    return {{"matches", c.matches},
            {"questions", c.questions},
            {"drops", c.drops},
            {"answers", c.answers},
            {"targets", c.targets},
            {"turns", c.turns},
            {"playerStarts", c.playerStarts},
            {"challengerTurns", c.challengerTurns},
            {"awaited", c.awaited},
            {"payouts", c.payouts},
            {"bonusSpends", c.bonusSpends},
            {"bonusUses", c.bonusUses},
            {"choices", c.choices}};
}

class TraceRules {
public:
    // Per round, the closed range of the challenger's drawn target.
    static constexpr float TARGET_RANGES[6][2] = {{0.25f, 0.6f},  {0.3f, 0.65f},  {0.35f, 0.75f},
                                                  {0.4f, 0.85f}, {0.45f, 0.85f}, {0.55f, 0.9f}};

    explicit TraceRules(CharacterAnswers answers) : answers_(std::move(answers)) {}

    // Every broken rule of `lines`, in order; empty when the trace keeps them all.
    std::vector<std::string> Check(const std::vector<nlohmann::ordered_json>& lines);
    const TraceRuleCounts& counts() const { return counts_; }

private:
    struct PendingQuestion {
        std::string question;
        bool answer = false;
    };

    void Reset();
    void Read(const TraceLine& line);
    void Deal(const TraceLine& line);
    void Ask(const TraceLine& line);
    void Guess(const TraceLine& line);
    void Drop(const TraceLine& line);
    void Answer(const TraceLine& line);
    void CheckTarget(const TraceLine& line);

    CharacterAnswers answers_;
    TraceFailures failures_;
    TraceRuleCounts counts_;
    int round_ = 0;
    // Board name -> its secret.
    std::map<std::string, std::string> secrets_;
    // Board name -> the characters dropped since its deal, each with its line.
    std::map<std::string, std::map<std::string, std::size_t>> dropped_;
    // Board name -> the last question that thins it, until the next one.
    std::map<std::string, PendingQuestion> questions_;
    // What the player is being asked: a question (about the player's card) or a name.
    bool challengerNamed_ = false;
    std::string challengerQuestion_;
    std::string challengerName_;
    bool challengerAsked_ = false;
};

inline std::vector<std::string> TraceRules::Check(const std::vector<nlohmann::ordered_json>& lines) {
    Reset();
    const bool reasonsTraced = std::any_of(lines.begin(), lines.end(), [](const nlohmann::ordered_json& line) {
        return line.is_object() && line.value("ev", nlohmann::ordered_json()) == "coins" && line.contains("reason");
    });
    TraceTurnRules turns;
    TracePayoutRules payouts(reasonsTraced);
    TraceBonusRules bonuses;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TraceLine line(lines[i], i, failures_);
        if (!line.IsObject()) {
            line.Fail("not a JSON object");
            continue;
        }
        Read(line);
        turns.Read(line);
        payouts.Read(line);
        bonuses.Read(line);
    }
    counts_.turns = turns.counts().turns;
    counts_.playerStarts = turns.counts().playerStarts;
    counts_.challengerTurns = turns.counts().challengerTurns;
    counts_.awaited = turns.counts().awaited;
    counts_.payouts = payouts.counts().payouts;
    counts_.bonusSpends = bonuses.counts().bonusSpends;
    counts_.bonusUses = bonuses.counts().bonusUses;
    counts_.choices = bonuses.counts().choices;
    return failures_.lines();
}

inline void TraceRules::Reset() {
    failures_.Clear();
    counts_ = {};
    round_ = 0;
    secrets_.clear();
    dropped_.clear();
    questions_.clear();
    challengerNamed_ = false;
    challengerQuestion_.clear();
    challengerName_.clear();
    challengerAsked_ = false;
}

inline void TraceRules::Read(const TraceLine& line) {
    const std::string& ev = line.ev();
    if (ev == "round") {
        round_ = line.Whole("round").value_or(0);
        ++counts_.matches;
        questions_.clear();
        challengerAsked_ = false;
    } else if (ev == "deal") {
        Deal(line);
    } else if (ev == "ask") {
        Ask(line);
    } else if (ev == "guess") {
        Guess(line);
    } else if (ev == "drop") {
        Drop(line);
    } else if (ev == "answer") {
        Answer(line);
    } else if (ev == "bonus_use") {
        // The half bonus drops characters of the player's board that no question chose.
        if (line.Text("key") == "half") questions_.erase("player");
    } else if (ev == "bonus") {
        // A half count changed for a reason the trace does not say may be a use.
        if (line.Text("key") == "half" && !line.Has("reason")) questions_.erase("player");
    }
}

inline void TraceRules::Deal(const TraceLine& line) {
    const std::string board = line.NeedText("board").value_or("");
    secrets_[board] = line.NeedText("secret").value_or("");
    questions_.erase(board);
    dropped_.erase(board);
}

inline void TraceRules::Ask(const TraceLine& line) {
    const std::optional<std::string> side = line.Side();
    const std::optional<std::string> question = line.NeedText("question");
    const std::optional<bool> answer = line.NeedFlag("answer");
    if (!side || !question || !answer) return;
    // The player's question thins the player's board; the challenger's its own.
    const std::string& board = *side;
    questions_[board] = PendingQuestion{*question, *answer};
    ++counts_.questions;
    const auto secret = secrets_.find(board);
    if (secret != secrets_.end()) {
        const auto known = answers_.find(secret->second);
        if (known != answers_.end()) {
            const auto truth = known->second.find(*question);
            if (truth == known->second.end()) {
                line.Fail("question " + *question + " is not one of " + secret->second + "'s");
            } else if (truth->second != *answer) {
                line.Fail("ask " + *question + " traced the answer " + (*answer ? "yes" : "no") + " but " +
                          secret->second + " answers " + (truth->second ? "yes" : "no"));
            }
        }
    }
    if (*side == "challenger") {
        challengerNamed_ = false;
        challengerQuestion_ = *question;
        challengerAsked_ = true;
        CheckTarget(line);
    }
}

inline void TraceRules::CheckTarget(const TraceLine& line) {
    const std::optional<double> target = line.NeedNumber("target");
    if (!target) return;
    ++counts_.targets;
    const int r = std::clamp(round_, 0, 5);
    const double low = TARGET_RANGES[r][0] - 1e-6;
    const double high = TARGET_RANGES[r][1] + 1e-6;
    if (*target < low || *target > high) {
        line.Fail("challenger target " + std::to_string(*target) + " outside round " + std::to_string(r) + "'s range");
    }
}

inline void TraceRules::Guess(const TraceLine& line) {
    const std::optional<std::string> side = line.Side();
    if (!side) return;
    if (*side == "challenger") {
        challengerNamed_ = true;
        challengerName_ = line.NeedText("character").value_or("");
        challengerAsked_ = true;
    }
    // A wrong guess drops the named card: no question governs the drops that follow.
    questions_.erase(*side);
}

inline void TraceRules::Drop(const TraceLine& line) {
    const std::string board = line.NeedText("board").value_or("");
    const std::string character = line.NeedText("character").value_or("");
    const auto secret = secrets_.find(board);
    if (secret != secrets_.end() && secret->second == character) {
        line.Fail("the secret " + character + " of board " + board + " dropped");
    }
    // A character falls once per deal of its board.
    const auto fell = dropped_[board].emplace(character, line.index());
    if (!fell.second) {
        line.Fail(character + " dropped again from board " + board + " (it dropped at " + LineName(fell.first->second) +
                  ")");
    }
    const auto pending = questions_.find(board);
    if (pending == questions_.end()) return;
    ++counts_.drops;
    const auto known = answers_.find(character);
    if (known == answers_.end()) {
        line.Fail("dropped character " + character + " is not in the content");
        return;
    }
    const auto answer = known->second.find(pending->second.question);
    if (answer == known->second.end() || answer->second == pending->second.answer) {
        line.Fail(character + " dropped from board " + board + " but answers " + pending->second.question +
                  " like the secret");
    }
}

inline void TraceRules::Answer(const TraceLine& line) {
    const std::optional<bool> said = line.NeedFlag("answer");
    const std::optional<bool> accepted = line.NeedFlag("accepted");
    if (!said || !accepted) return;
    if (!challengerAsked_) {
        line.Fail("an answer with no challenger's question before it");
        return;
    }
    const auto secret = secrets_.find("challenger");
    if (secret == secrets_.end()) return;
    bool truth = false;
    if (challengerNamed_) {
        truth = challengerName_ == secret->second;
    } else {
        const auto known = answers_.find(secret->second);
        if (known == answers_.end()) return;
        const auto found = known->second.find(challengerQuestion_);
        if (found == known->second.end()) return;
        truth = found->second;
    }
    ++counts_.answers;
    if (*accepted && *said != truth) line.Fail("a lie was accepted");
    if (!*accepted && *said == truth) line.Fail("the truth was refused");
}

}  // namespace testing_support
