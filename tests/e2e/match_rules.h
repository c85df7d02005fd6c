#pragma once
// The rules of the match's flow that a trace shows on its own, next to the
// truth of questions and drops (trace_rules.h):
//
// - the player moves (asks or names a card) only from Answering, once per
//   exchange and not while the half bonus's cards fall, and names only a
//   card standing on the player's own board;
// - the map's states follow one another as the match machine moves them;
// - the challenger's turn waits for an accepted answer before its next one;
// - the cards of the player's table fall only in their own exchange: the
//   player's board after the player's move (or the half bonus), the
//   challenger's after its answered turn;
// - nothing of the match happens while a full-screen ad shows;
// - a quit leaves the match only from Answering;
// - a won match pays 100 coins, or 300 after the rewarded ad;
// - a bonus is spent one at a time and comes back only from a gift or an ad;
// - the yes and no buttons take the bot's press only with a question to
//   answer (read from the monkey's traced input).
//
// Each broken rule is one line naming the trace line and the event.

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

struct MatchRuleCounts {
    int matches = 0;
    int playerMoves = 0;
    int challengerTurns = 0;
    int payouts = 0;     // won matches whose coins were counted
    int bonusUses = 0;
    int adsShown = 0;
};

class MatchRules {
public:
    static constexpr int WIN_COINS = 100;
    static constexpr int WIN_COINS_WITH_AD = 300;

    std::vector<std::string> Check(const std::vector<nlohmann::ordered_json>& lines);
    const MatchRuleCounts& counts() const { return counts_; }

private:
    using Json = nlohmann::ordered_json;

    void MapState(const std::vector<Json>& lines, std::size_t i);
    void PlayerMove(const Json& line, std::size_t i);
    void ChallengerTurn(const Json& line, std::size_t i);
    void Answer(const Json& line, std::size_t i);
    void Ad(const Json& line, std::size_t i);
    void Coins(const Json& line, std::size_t i);
    void Bonus(const std::vector<Json>& lines, std::size_t i);
    void BonusUse(const Json& line, std::size_t i);
    void Drop(const Json& line, std::size_t i);
    void GameState(const Json& line, std::size_t i);
    void Input(const Json& line, std::size_t i);
    void EndDeadPresses();
    void ClosePayout(std::size_t i);
    // Whether a line of the same frame as lines[i] (before or after it) holds.
    template <class Pred>
    static bool SameFrame(const std::vector<Json>& lines, std::size_t i, Pred&& pred);
    void Fail(std::size_t index, const std::string& why) {
        failures_.push_back("line " + std::to_string(index + 1) + ": " + why);
    }

    std::vector<std::string> failures_;
    MatchRuleCounts counts_;

    std::string mapState_ = "None";
    long long answeringFrame_ = -1;   // the frame of the last Answering -> Showing
    bool playerMoved_ = false;        // a player's move since the last move to Answering
    bool challengerWaiting_ = false;  // the challenger's question or naming awaits an accepted answer
    bool challengerAnswered_ = false; // the challenger's turn of this exchange was answered
    bool halfSpent_ = false;          // the half bonus was spent in this exchange
    std::set<std::string> standing_;  // the player's board
    std::string adShowing_;           // the format of the full-screen ad on screen
    bool giftScreen_ = false;
    bool rewardSeen_ = false;         // a rewarded ad paid out since the last bonus rise
    std::map<std::string, int> bonus_;
    std::set<std::string> givenBack_;  // bonuses spent after the turn and given back in the same frame
    std::map<std::string, int> openSpends_;  // spent at the press, waiting for their use or their refund
    bool halfUsed_ = false;                   // the half bonus acts: the next Answering to Showing is its own
    // The sensible hand's presses on yes or no that answered nothing, in a row.
    bool answerPressOpen_ = false;
    int deadPresses_ = 0;
    std::size_t deadFrom_ = 0;
    bool payoutOpen_ = false;         // coins of a won match being counted
    std::size_t payoutLine_ = 0;
    int payout_ = 0;
};

template <class Pred>
bool MatchRules::SameFrame(const std::vector<Json>& lines, std::size_t i, Pred&& pred) {
    const long long frame = lines[i].value("frame", -1LL);
    for (std::size_t j = i; j-- > 0 && lines[j].value("frame", -2LL) == frame;) {
        if (pred(lines[j])) return true;
    }
    for (std::size_t j = i + 1; j < lines.size() && lines[j].value("frame", -2LL) == frame; ++j) {
        if (pred(lines[j])) return true;
    }
    return false;
}

inline std::vector<std::string> MatchRules::Check(const std::vector<Json>& lines) {
    failures_.clear();
    counts_ = {};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Json& line = lines[i];
        if (!line.is_object()) continue;
        const std::string ev = line.value("ev", "");
        const std::string board = line.value("board", "");
        // Nothing of the match moves under a full-screen ad: no state, no
        // move, no answer, no drop on the two boards of the player's table.
        static const std::set<std::string> kMatchEvents{"map_state", "ask",   "guess",     "answer",
                                                        "offers",    "bonus", "match_end", "round"};
        if (!adShowing_.empty() &&
            (kMatchEvents.count(ev) || (ev == "drop" && (board == "player" || board == "challenger")))) {
            Fail(i, ev + (board.empty() ? "" : " on board " + board) + " while a full-screen " + adShowing_ +
                        " ad shows");
        }
        if (ev == "round") {
            ClosePayout(i);
            // The boards are dealt when the map is built, before its round starts.
            ++counts_.matches;
            challengerWaiting_ = false;
        } else if (ev == "deal" && board == "player") {
            const auto& characters = line.value("characters", Json::array());
            standing_ = std::set<std::string>(characters.begin(), characters.end());
        } else if (ev == "drop" && (board == "player" || board == "challenger")) {
            Drop(line, i);
        } else if (ev == "map_state") {
            MapState(lines, i);
        } else if ((ev == "ask" || ev == "guess") && line.value("side", "") == "player") {
            PlayerMove(line, i);
        } else if (ev == "ask" || ev == "guess") {
            ChallengerTurn(line, i);
        } else if (ev == "answer") {
            answerPressOpen_ = false;
            EndDeadPresses();
            Answer(line, i);
        } else if (ev == "input") {
            Input(line, i);
        } else if (ev == "ad") {
            Ad(line, i);
        } else if (ev == "coins") {
            Coins(line, i);
        } else if (ev == "bonus") {
            Bonus(lines, i);
        } else if (ev == "bonus_use") {
            BonusUse(line, i);
        } else if (ev == "game_state") {
            GameState(line, i);
        } else if (ev == "screen" && line.value("name", "") == "UIBuyGift") {
            giftScreen_ = line.value("shown", false);
        } else if (ev == "match_end") {
            if (line.value("won", false)) {
                payoutOpen_ = true;
                payoutLine_ = i;
                payout_ = 0;
            }
        }
    }
    EndDeadPresses();
    return failures_;
}

inline void MatchRules::Input(const Json& line, std::size_t i) {
    if (line.value("hand", "") != "sensible") return;
    const std::string aim = line.value("aim", "");
    const bool answering = aim == "answer yes" || aim == "answer no";
    // The press before this one got no answer.
    if (answerPressOpen_) {
        if (deadPresses_ == 0) deadFrom_ = i;
        ++deadPresses_;
    }
    if (!answering) EndDeadPresses();
    answerPressOpen_ = answering;
}

inline void MatchRules::EndDeadPresses() {
    // One press can cross the answer's own end; a few in a row are buttons left up.
    constexpr int kDeadInARow = 3;
    if (deadPresses_ >= kDeadInARow) {
        Fail(deadFrom_, "the yes and no buttons took " + std::to_string(deadPresses_) +
                            " presses in a row with nothing to answer");
    }
    deadPresses_ = 0;
}

inline void MatchRules::MapState(const std::vector<Json>& lines, std::size_t i) {
    const Json& line = lines[i];
    const std::string from = line.value("from", ""), to = line.value("to", "");
    const std::string move = from + " -> " + to;
    if (from == "None" && to == "Starting") {
        mapState_ = to;
        return;
    }
    if (from != mapState_) Fail(i, "map state " + move + " while the map was in " + mapState_);
    static const std::set<std::string> kMoves{"Starting -> Answering", "Answering -> Showing", "Showing -> End",
                                              "End -> Answering",
                                              // the half bonus's drops end the player's turn
                                              "Answering -> End"};
    bool allowed = kMoves.count(move) > 0;
    if (move == "Showing -> Answering") {
        // The challenger's turn skipped for a rewarded ad, or the match left for home.
        allowed = SameFrame(lines, i, [](const Json& l) {
            return (l.value("ev", "") == "ad" && l.value("format", "") == "rewarded") ||
                   (l.value("ev", "") == "game_state" && l.value("to", "") == "Home");
        });
    }
    if (!allowed) Fail(i, "map state " + move + " is no move of the match");
    if (from == "Answering" && to == "Showing") {
        answeringFrame_ = line.value("frame", -1LL);
        // The half bonus's cards fall, then the map goes to End: no move comes between.
        if (halfSpent_) Fail(i, "the player moved while the half bonus's cards fell, the map still in Answering");
        if (halfUsed_) {
            halfUsed_ = false;
            halfSpent_ = true;
        }
    }
    if (to == "Answering") {
        playerMoved_ = false;
        challengerWaiting_ = false;
        challengerAnswered_ = false;
        halfSpent_ = false;
    }
    mapState_ = to;
}

inline void MatchRules::PlayerMove(const Json& line, std::size_t i) {
    ++counts_.playerMoves;
    const std::string ev = line.value("ev", "");
    const std::string what = ev == "ask" ? "ask " + line.value("question", "") : "guess " + line.value("character", "");
    if (playerMoved_) {
        Fail(i, "the player's " + what + " is a second move in one exchange");
    } else if (mapState_ != "Showing" || line.value("frame", -1LL) != answeringFrame_) {
        Fail(i, "the player's " + what + " came in " + mapState_ + ", not from Answering");
    }
    playerMoved_ = true;
    if (ev == "guess") {
        const std::string named = line.value("character", "");
        if (!standing_.count(named)) Fail(i, "the player named " + named + ", who stands on no trap of the player's board");
    }
}

inline void MatchRules::ChallengerTurn(const Json& line, std::size_t i) {
    ++counts_.challengerTurns;
    if (challengerWaiting_) Fail(i, "the challenger's " + line.value("ev", "") + " before its last one was answered");
    if (mapState_ != "Showing") Fail(i, "the challenger's " + line.value("ev", "") + " in " + mapState_);
    challengerWaiting_ = true;
}

inline void MatchRules::Answer(const Json& line, std::size_t i) {
    if (!challengerWaiting_) {
        Fail(i, std::string("an answer (") + (line.value("accepted", false) ? "accepted" : "refused") +
                    ") with no challenger's turn waiting for one");
    }
    if (line.value("accepted", false)) {
        challengerWaiting_ = false;
        challengerAnswered_ = true;
    }
}

inline void MatchRules::Drop(const Json& line, std::size_t i) {
    const std::string board = line.value("board", ""), character = line.value("character", "");
    if (board == "player") {
        standing_.erase(character);
        if (!playerMoved_ && !halfSpent_) {
            Fail(i, character + " fell from the player's board in " + mapState_ + " with no move of the player's");
        }
    } else if (!challengerAnswered_) {
        Fail(i, character + " fell from the challenger's board in " + mapState_ +
                    " with no answered turn of the challenger's");
    }
}

inline void MatchRules::Ad(const Json& line, std::size_t i) {
    const std::string format = line.value("format", ""), event = line.value("event", "");
    if (format == "banner") return;
    if (event == "displayed") {
        if (!adShowing_.empty()) Fail(i, "a " + format + " ad displayed over a " + adShowing_ + " ad");
        adShowing_ = format;
        ++counts_.adsShown;
    } else if (event == "hidden") {
        adShowing_.clear();
    } else if (event == "reward") {
        rewardSeen_ = true;
    }
}

inline void MatchRules::Coins(const Json& line, std::size_t i) {
    const int delta = line.value("delta", 0);
    if (delta <= 0 || giftScreen_) return;
    if (!payoutOpen_) {
        Fail(i, "coins +" + std::to_string(delta) + " outside a won match's payout or a gift");
        return;
    }
    payout_ += delta;
}

inline void MatchRules::ClosePayout(std::size_t i) {
    if (!payoutOpen_) return;
    payoutOpen_ = false;
    ++counts_.payouts;
    if (payout_ != WIN_COINS && payout_ != WIN_COINS_WITH_AD) {
        Fail(payoutLine_, "the won match paid " + std::to_string(payout_) + " coins by line " + std::to_string(i + 1) +
                              ", not " + std::to_string(WIN_COINS) + " or " + std::to_string(WIN_COINS_WITH_AD));
    }
}

inline void MatchRules::Bonus(const std::vector<Json>& lines, std::size_t i) {
    const Json& line = lines[i];
    const std::string key = line.value("key", "");
    const int count = line.value("count", 0);
    const auto known = bonus_.find(key);
    if (known == bonus_.end()) {
        bonus_[key] = count;
        return;
    }
    const int before = known->second;
    const int change = count - before;
    known->second = count;
    if (change < 0) {
        ++counts_.bonusUses;
        if (change < -1) Fail(i, "bonus " + key + " dropped by " + std::to_string(-change) + " at once");
        // Pressed in the player's turn and taken after it: given back in the same frame.
        const bool givenBack = SameFrame(lines, i, [&](const Json& l) {
            return l.value("ev", "") == "bonus" && l.value("key", "") == key && l.value("count", -1) == before;
        });
        if (line.value("reason", "") == "spend") {
            // Spent at the press; its use or its refund follows.
            if (mapState_ != "Answering") Fail(i, "bonus " + key + " spent in " + mapState_ + ", out of the player's turn");
            ++openSpends_[key];
        } else if (givenBack) {
            givenBack_.insert(key);
        } else if (mapState_ != "Answering") {
            Fail(i, "bonus " + key + " spent in " + mapState_ + ", after the player's turn ended");
        } else if (key == "half") {
            halfSpent_ = true;
        }
        return;
    }
    if (change > 0 && givenBack_.erase(key) && change == 1) return;
    if (line.value("reason", "") == "refund") {
        if (change != 1 || openSpends_[key] <= 0) {
            Fail(i, "bonus " + key + " given back with no spent use waiting");
        } else {
            --openSpends_[key];
        }
        return;
    }
    if (change > 0 && !giftScreen_ && !rewardSeen_) {
        Fail(i, "bonus " + key + " rose from " + std::to_string(before) + " to " + std::to_string(count) +
                    " without a gift or a rewarded ad");
    }
    if (change > 0) rewardSeen_ = false;
}

inline void MatchRules::BonusUse(const Json& line, std::size_t i) {
    const std::string key = line.value("key", "");
    if (openSpends_[key] <= 0) {
        Fail(i, "bonus " + key + " used with no spent use waiting");
        return;
    }
    --openSpends_[key];
    if (mapState_ != "Answering") Fail(i, "bonus " + key + " took effect in " + mapState_);
    if (key == "half") halfUsed_ = true;
}

inline void MatchRules::GameState(const Json& line, std::size_t i) {
    const std::string from = line.value("from", ""), to = line.value("to", "");
    if (from == "Playing" && to == "Home") {
        // A quit: MenuGame puts the map back in Answering first; it must have been there.
        if (mapState_ != "Answering") Fail(i, "the match was left for home from " + mapState_);
        ClosePayout(i);
    }
    if (to == "Home") ClosePayout(i);
}

}  // namespace testing_support
