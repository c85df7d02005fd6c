#pragma once
// The bonuses and the player's choices, read from the trace: a use costs one
// of its count, and each spent use has one effect (or is given back); "life"
// adds a choice, "half" drops half the player's standing characters, "reload"
// offers fresh questions. The choices left follow the player's moves.

#include <cstddef>
#include <map>
#include <optional>
#include <string>

#include "e2e/trace_line.h"

namespace testing_support {

class TraceBonusRules {
public:
    static constexpr int START_CHOICES = 99;
    static constexpr int AD_BONUS = 2;

    struct Counts {
        int bonusSpends = 0;  // spends and refunds checked against the count before them
        int bonusUses = 0;    // uses checked against their spend and their effect
        int choices = 0;      // choices left checked against the moves made (uses and match ends)
    };

    void Read(const TraceLine& line) {
        const std::string& ev = line.ev();
        if (ev == "round") {
            choices_ = START_CHOICES;
            reloadAt_.reset();
            half_.reset();
        } else if (ev == "deal") {
            if (line.Text("board") == "player") {
                const auto characters = line.json().find("characters");
                standing_ = characters != line.json().end() && characters->is_array()
                                ? std::optional<int>(static_cast<int>(characters->size()))
                                : std::nullopt;
            }
        } else if (ev == "drop") {
            if (line.Text("board") == "player") {
                if (standing_) --*standing_;
                if (half_) ++half_->dropped;
            }
        } else if (ev == "map_state") {
            MapState(line);
        } else if (ev == "offers") {
            reloadAt_.reset();
        } else if (ev == "bonus") {
            Bonus(line);
        } else if (ev == "bonus_use") {
            Use(line);
        } else if (ev == "ask" || ev == "guess") {
            if (line.Text("side") != "player") return;
            HalfDone(line);
            if (choices_) --*choices_;
        } else if (ev == "match_end") {
            HalfDone(line);
            MatchEnd(line);
        }
    }

    const Counts& counts() const { return counts_; }

private:
    struct Half {
        std::size_t line = 0;
        int due = 0;  // half of those standing, rounded down
        int dropped = 0;
    };

    void MapState(const TraceLine& line) {
        const std::optional<std::string> to = line.Text("to");
        mapState_ = to.value_or("");
        if (reloadAt_ && line.Text("from") == "Answering") {
            line.Fail("the map left Answering before the reload use of " + LineName(*reloadAt_) +
                      " offered fresh questions");
            reloadAt_.reset();
        }
    }

    void Bonus(const TraceLine& line) {
        const std::optional<std::string> key = line.NeedText("key");
        const std::optional<int> count = line.NeedWhole("count");
        const std::optional<std::string> reason = line.Text("reason");
        if (!key || !count) return;
        std::optional<int> before;
        if (const auto last = countByKey_.find(*key); last != countByKey_.end()) before = last->second;
        countByKey_[*key] = *count;
        if (!reason) {
            // A life count that did not rise may be a use the trace does not show:
            // the choices left are no longer known this match.
            if (*key == "life" && (!before || *count <= *before)) choices_.reset();
            return;
        }
        const std::string what = "bonus " + *key + " (" + *reason + ")";
        const std::string moved = before ? " moved its count from " + std::to_string(*before) + " to " +
                                               std::to_string(*count)
                                         : "";
        if (*reason == "spend") {
            ++counts_.bonusSpends;
            if (before && *count != *before - 1) line.Fail(what + moved + ": a use costs exactly one");
            const auto open = spent_.find(*key);
            if (open != spent_.end()) {
                line.Fail(what + " before its spend of " + LineName(open->second) + " took effect or was refunded");
            }
            spent_[*key] = line.index();
        } else if (*reason == "refund") {
            ++counts_.bonusSpends;
            if (before && *count != *before + 1) line.Fail(what + moved + ": a refund gives back exactly one");
            if (spent_.erase(*key) == 0) line.Fail(what + " with no spend of it awaiting its effect");
        } else if (*reason == "ad") {
            if (before && *count != *before + AD_BONUS) {
                line.Fail(what + moved + ": a watched ad gives " + std::to_string(AD_BONUS));
            }
        } else if (*reason != "init" && *reason != "gift") {
            line.Fail(what + ": not a reason a bonus count changes for");
        }
    }

    void Use(const TraceLine& line) {
        const std::optional<std::string> key = line.NeedText("key");
        const std::optional<int> choices = line.NeedWhole("choices");
        if (!key) return;
        ++counts_.bonusUses;
        const std::string what = "the " + *key + " use";
        if (*key != "life" && *key != "half" && *key != "reload") {
            line.Fail(what + ": not a bonus of the game");
            return;
        }
        if (spent_.erase(*key) == 0) line.Fail(what + " with no spend of " + *key + " before it");
        if (mapState_ != "Answering") {
            line.Fail(what + " while the map is " + (mapState_.empty() ? std::string("unknown") : mapState_));
        }
        if (choices && choices_) {
            ++counts_.choices;
            const int due = *key == "life" ? *choices_ + 1 : *choices_;
            if (*choices != due) {
                line.Fail(what + " left " + std::to_string(*choices) + " choices where " + std::to_string(*choices_) +
                          " were left before it: " + (*key == "life" ? "a life adds one" : "only a life changes them"));
            }
        }
        if (choices) choices_ = *choices;
        if (*key == "reload") reloadAt_ = line.index();
        if (*key == "half") half_ = Half{line.index(), standing_ ? *standing_ / 2 : -1, 0};
    }

    // The half use's characters have fallen by the player's next move or the end of the match.
    void HalfDone(const TraceLine& line) {
        if (!half_) return;
        if (half_->due >= 0 && half_->dropped != half_->due) {
            line.Fail("the half use of " + LineName(half_->line) + " dropped " + std::to_string(half_->dropped) +
                      " of the player's characters, not half of those standing (" + std::to_string(half_->due) + ")");
        }
        half_.reset();
    }

    void MatchEnd(const TraceLine& line) {
        const std::optional<int> choices = line.Whole("choices");
        if (!choices || !choices_) return;
        ++counts_.choices;
        if (*choices != *choices_) {
            line.Fail("match_end with " + std::to_string(*choices) + " choices left where the moves and life uses leave " +
                      std::to_string(*choices_));
        }
    }

    Counts counts_;
    std::string mapState_;
    std::map<std::string, int> countByKey_;       // each bonus's last traced count
    std::map<std::string, std::size_t> spent_;       // each bonus's spend still waiting for its effect
    std::optional<int> choices_;                     // the player's choices left, when known
    std::optional<int> standing_;                    // characters standing on the player's board
    std::optional<std::size_t> reloadAt_;            // a reload use waiting for its fresh offers
    std::optional<Half> half_;                       // a half use whose characters are falling
};

}  // namespace testing_support
