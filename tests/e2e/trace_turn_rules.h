#pragma once
// Whose move it is, read from the trace: the player and the challenger take
// turns, the player moves from Answering, the challenger while the map is
// Showing, and never the player while the challenger's question waits for its
// answer, unless a watched ad skipped it.

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "e2e/trace_line.h"

namespace testing_support {

class TraceTurnRules {
public:
    struct Counts {
        int turns = 0;            // moves checked against whose turn it was
        int playerStarts = 0;     // the player's moves checked against the map change before them
        int challengerTurns = 0;  // the challenger's moves checked against the map's state
        int awaited = 0;          // challenger's moves followed to their accepted answer or skip
    };

    void Read(const TraceLine& line) {
        const std::string& ev = line.ev();
        if (ev == "round") {
            StartMatch();
        } else if (ev == "match_end") {
            inMatch_ = false;
            awaiting_.reset();
        } else if (ev == "map_state") {
            MapState(line);
        } else if (ev == "ad") {
            if (awaiting_ && line.Text("format") == "rewarded" && line.Text("event") == "reward") skipWatched_ = true;
        } else if (ev == "answer") {
            if (awaiting_ && line.Flag("accepted") == true) {
                awaiting_.reset();
                ++counts_.awaited;
            }
        } else if (ev == "bonus_use") {
            if (line.Text("key") == "half") halfStarting_ = true;
        } else if (ev == "ask" || ev == "guess") {
            Move(line);
        }
    }

    const Counts& counts() const { return counts_; }

private:
    struct Change {
        std::string from;
        std::string to;
        bool byHalf = false;  // the map left Answering for the half bonus's fall, not for a move
    };

    void StartMatch() {
        inMatch_ = true;
        due_ = "player";
        playerWonAt_.reset();
        lastChange_.reset();
        movesSinceChange_ = 0;
        awaiting_.reset();
        halfStarting_ = false;
    }

    void MapState(const TraceLine& line) {
        const std::string from = line.NeedText("from").value_or("");
        const std::string to = line.NeedText("to").value_or("");
        if (!Step(from, to)) {
            line.Fail("the map went from " + Shown(from) + " to " + Shown(to) + ", which no step of a match does");
        } else if (from != "None" && !mapState_.empty() && from != mapState_) {
            line.Fail("the map went from " + from + " to " + to + " but it was " + mapState_);
        }
        mapState_ = to;
        lastChange_ = Change{from, to, halfStarting_ && from == "Answering" && to == "Showing"};
        if (lastChange_->byHalf) halfStarting_ = false;
        movesSinceChange_ = 0;
        if (from != "Showing" || to != "Answering") return;
        // Only a watched skip of the challenger's question goes straight back to the player.
        if (!awaiting_ || !skipWatched_) {
            line.Fail("the map went from Showing straight to Answering with no watched skip of the challenger's "
                      "question");
        } else {
            ++counts_.awaited;
        }
        awaiting_.reset();
    }

    void Move(const TraceLine& line) {
        const std::optional<std::string> side = line.Side();
        if (!side) return;
        const std::string what = "the " + *side + "'s " + line.ev();
        ++movesSinceChange_;
        if (!inMatch_) {
            line.Fail(what + " outside a match");
            return;
        }
        Turn(line, *side, what);
        if (*side == "player") {
            PlayerStart(line, what);
            if (awaiting_) {
                line.Fail(what + " while the challenger's move of " + LineName(*awaiting_) + " awaits its answer");
            }
            if (line.ev() == "guess" && line.Flag("correct") == true) playerWonAt_ = line.index();
        } else {
            ++counts_.challengerTurns;
            if (mapState_ != "Showing") line.Fail(what + " while the map is " + Shown(mapState_));
            awaiting_ = line.index();
            skipWatched_ = false;
        }
    }

    // Player, challenger, player, ... from each round; nothing after the player's right guess.
    void Turn(const TraceLine& line, const std::string& side, const std::string& what) {
        ++counts_.turns;
        if (playerWonAt_) {
            line.Fail(what + " after the player's correct guess of " + LineName(*playerWonAt_) + " ended the match");
        } else if (side != due_) {
            line.Fail(what + " out of turn: the " + due_ + "'s move was due");
        }
        due_ = side == "player" ? "challenger" : "player";
    }

    void PlayerStart(const TraceLine& line, const std::string& what) {
        ++counts_.playerStarts;
        if (!lastChange_ || lastChange_->from != "Answering" || lastChange_->to != "Showing") {
            const std::string change = lastChange_ ? Shown(lastChange_->from) + "->" + Shown(lastChange_->to) : "none";
            line.Fail(what + " not right after the map went from Answering to Showing (its last change in the match: " +
                      change + ")");
        } else if (lastChange_->byHalf) {
            line.Fail(what + " during the half bonus's fall");
        } else if (movesSinceChange_ > 1) {
            line.Fail(what + " with another move since the map went from Answering to Showing");
        }
    }

    // A new map starts from None; a match goes Starting, then Answering, Showing,
    // End and back to Answering; a watched skip goes from Showing to Answering.
    static bool Step(const std::string& from, const std::string& to) {
        static const std::set<std::pair<std::string, std::string>> steps{
            {"None", "Starting"},  {"Starting", "Answering"}, {"Answering", "Showing"},
            {"Showing", "End"},    {"End", "Answering"},      {"Showing", "Answering"}};
        return steps.count({from, to}) > 0;
    }

    static std::string Shown(const std::string& state) { return state.empty() ? "unknown" : state; }

    Counts counts_;
    bool inMatch_ = false;
    std::string due_ = "player";
    std::optional<std::size_t> playerWonAt_;
    std::string mapState_;
    std::optional<Change> lastChange_;  // within the match
    int movesSinceChange_ = 0;
    // The challenger's move still waiting for the player's accepted answer, and
    // whether a rewarded ad was watched to the end since.
    std::optional<std::size_t> awaiting_;
    bool skipWatched_ = false;
    bool halfStarting_ = false;
};

}  // namespace testing_support
