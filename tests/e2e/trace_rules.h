#pragma once
// The rules a run's trace must keep, checked from the trace lines alone, with
// the characters' answers as their pictures show them (the content's
// character data). Each broken rule is one line naming the event.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

// answers[character][question]: the character's truthful answer.
using CharacterAnswers = std::map<std::string, std::map<std::string, bool>>;

struct TraceRuleCounts {
    int matches = 0;
    int questions = 0;     // asks checked against their board's drops
    int drops = 0;         // drops checked against the question before them
    int answers = 0;       // the player's answers checked against the truth
    int targets = 0;       // challenger targets checked against the round's range
};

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

    void Deal(const nlohmann::ordered_json& line);
    void Ask(const nlohmann::ordered_json& line, std::size_t index);
    void Drop(const nlohmann::ordered_json& line, std::size_t index);
    void Answer(const nlohmann::ordered_json& line, std::size_t index);
    void Fail(std::size_t index, const std::string& why);

    CharacterAnswers answers_;
    std::vector<std::string> failures_;
    TraceRuleCounts counts_;
    int round_ = 0;
    // Board name -> its secret.
    std::map<std::string, std::string> secrets_;
    // Board name -> the last question that thins it, until the next one.
    std::map<std::string, PendingQuestion> questions_;
    // What the player is being asked: a question (about the player's card) or a name.
    bool challengerNamed_ = false;
    std::string challengerQuestion_;
    std::string challengerName_;
    bool challengerAsked_ = false;
};

inline void TraceRules::Fail(std::size_t index, const std::string& why) {
    failures_.push_back("line " + std::to_string(index + 1) + ": " + why);
}

inline std::vector<std::string> TraceRules::Check(const std::vector<nlohmann::ordered_json>& lines) {
    failures_.clear();
    counts_ = {};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::ordered_json& line = lines[i];
        if (!line.is_object()) {
            Fail(i, "not a JSON object");
            continue;
        }
        const std::string ev = line.value("ev", "");
        if (ev == "round") {
            round_ = line.value("round", 0);
            ++counts_.matches;
            questions_.clear();
            challengerAsked_ = false;
        } else if (ev == "deal") {
            Deal(line);
        } else if (ev == "ask") {
            Ask(line, i);
        } else if (ev == "guess") {
            if (line.value("side", "") == "challenger") {
                challengerNamed_ = true;
                challengerName_ = line.value("character", "");
                challengerAsked_ = true;
            }
            // A wrong guess drops the named card: no question governs the drops that follow.
            questions_.erase(line.value("side", "") == "player" ? "player" : "challenger");
        } else if (ev == "drop") {
            Drop(line, i);
        } else if (ev == "answer") {
            Answer(line, i);
        }
    }
    return failures_;
}

inline void TraceRules::Deal(const nlohmann::ordered_json& line) {
    const std::string board = line.value("board", "");
    secrets_[board] = line.value("secret", "");
    questions_.erase(board);
}

inline void TraceRules::Ask(const nlohmann::ordered_json& line, std::size_t index) {
    const std::string side = line.value("side", "");
    const std::string question = line.value("question", "");
    const bool answer = line.value("answer", false);
    // The player's question thins the player's board; the challenger's its own.
    const std::string board = side == "player" ? "player" : "challenger";
    questions_[board] = PendingQuestion{question, answer};
    ++counts_.questions;
    const auto secret = secrets_.find(board);
    if (secret != secrets_.end()) {
        const auto known = answers_.find(secret->second);
        if (known != answers_.end()) {
            const auto truth = known->second.find(question);
            if (truth == known->second.end()) {
                Fail(index, "question " + question + " is not one of " + secret->second + "'s");
            } else if (truth->second != answer) {
                Fail(index, "ask " + question + " traced the answer " + (answer ? "yes" : "no") + " but " +
                                secret->second + " answers " + (truth->second ? "yes" : "no"));
            }
        }
    }
    if (side == "challenger") {
        challengerNamed_ = false;
        challengerQuestion_ = question;
        challengerAsked_ = true;
        ++counts_.targets;
        const float target = line.value("target", -1.0f);
        const int r = std::clamp(round_, 0, 5);
        if (target < TARGET_RANGES[r][0] - 1e-6f || target > TARGET_RANGES[r][1] + 1e-6f) {
            Fail(index, "challenger target " + std::to_string(target) + " outside round " + std::to_string(r) +
                            "'s range");
        }
    }
}

inline void TraceRules::Drop(const nlohmann::ordered_json& line, std::size_t index) {
    const std::string board = line.value("board", "");
    const std::string character = line.value("character", "");
    const auto secret = secrets_.find(board);
    if (secret != secrets_.end() && secret->second == character) {
        Fail(index, "the secret " + character + " of board " + board + " dropped");
    }
    const auto pending = questions_.find(board);
    if (pending == questions_.end()) return;
    ++counts_.drops;
    const auto known = answers_.find(character);
    if (known == answers_.end()) {
        Fail(index, "dropped character " + character + " is not in the content");
        return;
    }
    const auto answer = known->second.find(pending->second.question);
    if (answer == known->second.end() || answer->second == pending->second.answer) {
        Fail(index, character + " dropped from board " + board + " but answers " + pending->second.question +
                        " like the secret");
    }
}

inline void TraceRules::Answer(const nlohmann::ordered_json& line, std::size_t index) {
    const bool said = line.value("answer", false);
    const bool accepted = line.value("accepted", false);
    if (!challengerAsked_) {
        Fail(index, "an answer with no challenger's question before it");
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
    if (accepted && said != truth) Fail(index, "a lie was accepted");
    if (!accepted && said == truth) Fail(index, "the truth was refused");
}

}  // namespace testing_support
