#pragma once
// What a match pays on the win screen, read from the trace: a won match pays
// its plain win, or the tripled win after a watched claim ad, once; a lost
// match pays neither. The payout may arrive as several flying coins.

#include <cstddef>
#include <optional>
#include <set>
#include <string>

#include "e2e/trace_line.h"

namespace testing_support {

class TracePayoutRules {
public:
    static constexpr int WIN_COINS = 100;
    static constexpr int WIN_AD_COINS = 300;

    struct Counts {
        int payouts = 0;  // "win" and "win_ad" coins checked against the match they pay
    };

    // `reasonsTraced`: some coins of the trace say why they came, so every one must,
    // and a won match that paid nothing is a fault rather than not traced.
    explicit TracePayoutRules(bool reasonsTraced) : reasonsTraced_(reasonsTraced) {}

    void Read(const TraceLine& line) {
        const std::string& ev = line.ev();
        if (ev == "screen") {
            if (line.Text("name") == "MenuWin") winScreen_ = line.Flag("shown").value_or(false);
        } else if (ev == "match_end") {
            // The payout of the match before is over by the end of the next one.
            Close(line);
            ended_.emplace();
            ended_->line = line.index();
            ended_->won = line.NeedFlag("won");
        } else if (ev == "ad") {
            if (ended_ && line.Text("format") == "rewarded" && line.Text("event") == "reward") {
                if (!ended_->claimAd) ended_->claimAd = line.index();
                if (winScreen_ && !ended_->claimOnWinScreen) ended_->claimOnWinScreen = line.index();
            }
        } else if (ev == "coins") {
            Coins(line);
        }
    }

    const Counts& counts() const { return counts_; }

private:
    struct Ended {
        std::size_t line = 0;
        std::optional<bool> won;
        std::optional<std::size_t> claimAd;           // a rewarded ad watched since the match ended
        std::optional<std::size_t> claimOnWinScreen;  // ... while the win screen was up
        int win = 0;
        int winAd = 0;
        std::set<std::string> told;  // each kind of fault once per match
    };

    void Coins(const TraceLine& line) {
        const std::optional<int> delta = line.NeedWhole("delta");
        if (!line.Has("reason")) {
            if (reasonsTraced_) line.Fail("coins without a reason, where other coins of the trace have one");
            return;
        }
        const std::optional<std::string> reason = line.Text("reason");
        if (!reason || (*reason != "win" && *reason != "win_ad") || !delta) return;
        ++counts_.payouts;
        const std::string what = "a " + *reason + " payout of " + std::to_string(*delta);
        if (!ended_) {
            line.Fail(what + " with no match ended before it");
            return;
        }
        Ended& match = *ended_;
        if (!match.won) return;
        const std::string of = " of the match ended at " + LineName(match.line);
        if (!*match.won) {
            Tell(line, match, "lost", what + ": the match ended at " + LineName(match.line) + " was lost");
            return;
        }
        if (*delta <= 0) Tell(line, match, "delta", what + of + ": a payout adds coins");
        if (*reason == "win") {
            if (match.winAd > 0) Tell(line, match, "both", what + of + ", which already paid win_ad");
            if (match.claimOnWinScreen) {
                Tell(line, match, "plain", what + of + " after its claim ad of " + LineName(*match.claimOnWinScreen) +
                                               " was watched on the win screen");
            }
            match.win += *delta;
            if (match.win > WIN_COINS) {
                Tell(line, match, "over", what + of + " brings its win to " + std::to_string(match.win) +
                                              ", more than " + std::to_string(WIN_COINS));
            }
        } else {
            if (!match.claimAd) Tell(line, match, "no ad", what + of + " with no claim ad watched since");
            if (match.win > 0) Tell(line, match, "both", what + of + ", which already paid win");
            match.winAd += *delta;
            if (match.winAd > WIN_AD_COINS) {
                Tell(line, match, "over", what + of + " brings its win_ad to " + std::to_string(match.winAd) +
                                              ", more than " + std::to_string(WIN_AD_COINS));
            }
        }
    }

    // The last won match's payout, complete once the next match has ended.
    void Close(const TraceLine& line) {
        if (!ended_ || ended_->won != true) return;
        const Ended& match = *ended_;
        const int paid = match.win + match.winAd;
        const int due = match.winAd > 0 ? WIN_AD_COINS : WIN_COINS;
        if (paid == 0 && reasonsTraced_) {
            line.Fail("the match won at " + LineName(match.line) + " paid no win coins before this match ended");
        } else if (paid > 0 && paid < due) {
            line.Fail("the match won at " + LineName(match.line) + " paid only " + std::to_string(paid) + " of its " +
                      std::to_string(due) + " coins before this match ended");
        }
    }

    static void Tell(const TraceLine& line, Ended& match, const std::string& kind, const std::string& why) {
        if (match.told.insert(kind).second) line.Fail(why);
    }

    const bool reasonsTraced_;
    Counts counts_;
    bool winScreen_ = false;
    std::optional<Ended> ended_;  // the last match that ended, and what it paid since
};

}  // namespace testing_support
