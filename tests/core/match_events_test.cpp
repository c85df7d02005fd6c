// The match as a model: played and heard in a world with no screen at all,
// only the map, its channel of events and a listener standing in for the
// screens.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/match_events.h"
#include "e2e/match_fixture.h"
#include "engine/ui/canvas.h"
#include "support/match_log.h"

namespace {

using namespace Pendra;
using testing_support::Layout;
using testing_support::MatchFixture;
using testing_support::MatchLayout;
using testing_support::MatchLog;

// A match with no screen, and a listener where the screens would be.
class ScreenlessMatch {
public:
    // The listener is attached before the match is entered, because the deals are announced during
    // entry and would otherwise be missed.
    ScreenlessMatch() : match(Layout([](MatchLayout& l) { l.screens = false; })) {
        MatchEvents* events = MatchEvents::Of(match.game());
        // A fatal assertion cannot be used in a constructor, so the failure is only recorded here
        // and the null check below keeps Listen from dereferencing a missing channel.
        EXPECT_NE(events, nullptr);
        log = &match.game().gameObject().CreateChild("Listener").AddComponent<MatchLog>();
        if (events) log->Listen(*events);
    }

    Map& map() { return match.map(); }

    // The truthful answer to the challenger's waiting question or name.
    bool Truth() {
        // When askName is set the challenger is naming a character, and the truth is whether that
        // name wins; otherwise it is whether the question fits.
        const Challenger& c = *map().challenger;
        return c.askName ? c.isWin : c.questions.isGood;
    }

    // Steps until the challenger's question waits with its buttons up.
    bool UntilAnswerButtons() {
        // The log keeps the lines of earlier exchanges, so the wait is for one line more than
        // there was at the call. If the buttons are already up, this waits for the next time they
        // come up.
        const std::size_t before = log->Lines("AnswerButtons up").size();
        return match.StepUntil([&] { return log->Lines("AnswerButtons up").size() > before; }, 20.0f);
    }

    MatchFixture match;
    // Points at a component that belongs to the match's world, so it must not be used once the
    // match is gone.
    MatchLog* log = nullptr;
};

// Inheriting the helper lets the test bodies use its members directly. It stays a separate class
// so that a plain test can build several matches, one for each case.
class MatchWithoutScreensTest : public ::testing::Test, public ScreenlessMatch {};

TEST_F(MatchWithoutScreensTest, AWholeMatchIsPlayedAndHeardWithNoScreenAtAll) {
    // The reply to a rescue offer is settled beforehand, since a lost match raises one and the
    // loop below has no branch for it.
    log->rescueAnswer = false;
    match.StartMatch();
    EXPECT_FALSE(engine::RefAs<engine::Component>(match.game().menuGame)) << "no screen of the match";
    EXPECT_TRUE(match.world()->FindObjectsOfType<engine::Canvas>(true).empty()) << "no UI was built";
    ASSERT_EQ(map().state(), Map::States::Answering);

    // The limit of 40 moves makes a match that stops progressing fail at the check after the loop
    // instead of running forever.
    for (int move = 0; move < 40 && match.game().state() != Game::States::Finish; ++move) {
        if (map().IsAwaitingAnswer()) {
            ASSERT_TRUE(map().PickAnswer(Truth()));
        } else if (map().state() == Map::States::Answering) {
            if (map().QuestionWhoIsIt()) {
                // Naming the board's own answer is the right guess, so this branch steers the
                // match to its end.
                map().CharacterSelected(*map().boardPlayer->characterAnswer);
            } else {
                // Both checks guard the reads that follow, as back() and front() on an empty list
                // are undefined.
                ASSERT_FALSE(log->offers.empty());
                ASSERT_FALSE(log->offers.back().names.empty());
                map().ValidateQuestion(log->offers.back().names.front());
            }
        }
        match.StepUntil([&] {
            return map().IsAwaitingAnswer() || map().state() == Map::States::Answering ||
                   match.game().state() == Game::States::Finish;
        }, 30.0f);
        if (match.game().state() != Game::States::Finish) match.world().Step();
    }
    ASSERT_EQ(match.game().state(), Game::States::Finish);

    // The match told all of it, from its deal and first state to its end, once.
    EXPECT_EQ(log->lines[0], "Dealt player");
    const std::size_t start = log->Find("StateChanged None->Starting");
    // Guards the three reads below: with the state change at index 7 they reach index 10, so the
    // log needs at least 11 lines.
    ASSERT_LT(start + 3, log->lines.size());
    EXPECT_EQ(log->lines[start + 1], "StateUpdated Starting");
    EXPECT_EQ(log->lines[start + 2], "RoundStarted " + Map::RoundText[0]);
    EXPECT_EQ(log->lines[start + 3], "Message " + Map::RoundText[0]);
    ASSERT_EQ(log->ends.size(), 1u);
    EXPECT_EQ(log->ends.front().won, map().didWin);
    EXPECT_EQ(log->ends.front().secret, map().boardPlayer->characterAnswer->characterName);
    // Every question the player asked was one of the offers just announced.
    for (const auto& ask : log->asks) {
        // Offers are made to the player only, so the challenger's questions are not looked up in
        // them.
        if (ask.side != MatchEvent::Side::Player) continue;
        bool offered = false;
        for (const auto& offer : log->offers) {
            offered = offered || std::find(offer.names.begin(), offer.names.end(), ask.question) != offer.names.end();
        }
        EXPECT_TRUE(offered) << ask.question;
    }
    // What was heard is what the trace wrote.
    EXPECT_EQ(log->drops.size(), match.Events("drop").size());
    EXPECT_EQ(log->asks.size(), match.Events("ask").size());
    EXPECT_EQ(log->answers.size(), match.Events("answer").size());
    EXPECT_EQ(match.Events("match_end").size(), 1u);
    // Messages were heard by the listener above, yet the trace has none, because without screens
    // nothing shows them.
    EXPECT_TRUE(match.Events("message").empty()) << "a message is traced as the screen shows it";
}

TEST_F(MatchWithoutScreensTest, AStateChangeIsHeardBeforeItsEntryAndThePanelsFollowAfterIt) {
    match.StartMatch();
    const std::size_t changed = log->Find("StateChanged Starting->Answering");
    // The search begins at the state change, so offers from before it cannot count. If none
    // follows, the index ends at the log's size and the last comparison fails.
    std::size_t offered = changed;
    while (offered < log->lines.size() && log->lines[offered].rfind("Offered", 0) != 0) ++offered;
    const std::size_t updated = log->Find("StateUpdated Answering", changed);
    ASSERT_LT(changed, log->lines.size());
    ASSERT_LT(updated, log->lines.size());
    EXPECT_LT(changed, offered);
    EXPECT_LT(offered, updated);
}

TEST_F(MatchWithoutScreensTest, ALieIsRefusedAndTheTruthIsTakenInThenTheButtonsGo) {
    match.StartMatch();
    map().ValidateQuestion(log->offers.back().names.front());
    ASSERT_TRUE(UntilAnswerButtons());
    const std::size_t awaited = log->Find("AnswerAwaited");
    ASSERT_LT(awaited, log->Find("AnswerButtons up"));

    // A refused lie must leave the question waiting, or the truthful answer after it would have
    // nothing to act on. Both attempts are announced, which is why two answers are expected.
    EXPECT_FALSE(map().PickAnswer(!Truth()));
    EXPECT_TRUE(map().IsAwaitingAnswer());
    EXPECT_TRUE(map().PickAnswer(Truth()));
    ASSERT_EQ(log->answers.size(), 2u);
    EXPECT_FALSE(log->answers[0].accepted);
    EXPECT_TRUE(log->answers[1].accepted);
    ASSERT_TRUE(match.StepUntil([&] { return !log->Lines("AnswerButtons down").empty(); }, 5.0f));
    const std::size_t accepted = log->Find("Answered accepted");
    // Each search starts from the line found before it, so the order is acceptance, then the
    // answer being taken in, then the buttons going down.
    const std::size_t taken = log->Find("AnswerTaken", accepted);
    EXPECT_LT(taken, log->Find("AnswerButtons down", taken));
}

TEST_F(MatchWithoutScreensTest, AStepOfAnExchangeThatIsOverDoesNothingAndIsLogged) {
    match.StartMatch();
    map().ValidateQuestion(log->offers.back().names.front());
    ASSERT_TRUE(match.StepUntil([&] { return map().IsAwaitingAnswer(); }, 20.0f));
    // The buttons come up a moment after the question; a skip in between
    // starts the player's next exchange first.
    const int asked = map().exchange();
    // The skip hands the turn to the player under a higher exchange number while the delayed step
    // that raises the buttons is still pending.
    ASSERT_TRUE(map().SkipChallengerQuestion());
    EXPECT_GT(map().exchange(), asked);
    // Runs just past the delay so that the pending step comes due. It carries the old exchange
    // number, finds a newer one and only logs.
    match.world().StepSeconds(Map::ANSWER_BUTTONS_DELAY + 0.2f);
    EXPECT_TRUE(log->Lines("AnswerButtons").empty());
    EXPECT_TRUE(match.world().HasLog("the answer buttons of exchange " + std::to_string(asked) + " came during exchange"));
    EXPECT_EQ(map().state(), Map::States::Answering);
}

TEST(MatchWithoutScreens, TheRescueOfferIsAnsweredByWhoeverHearsIt) {
    struct Case {
        bool rescued;
        const char* heard;
    };
    for (const Case& c : {Case{true, "Replayed"}, Case{false, "Ended lost"}}) {
        ScreenlessMatch screenless;
        MatchFixture& fresh = screenless.match;
        MatchLog& listener = *screenless.log;
        fresh.StartMatch();
        // The reference turns false once its map is destroyed, which is how the check below tells
        // a replaced map from one that stays.
        const engine::Ref<Map> lost = fresh.game().map;
        // A count below zero on entering End makes this a lost match that can still be rescued,
        // without playing it out.
        lost->numberOfChoices = -1;
        lost->SetState(Map::States::End);
        ASSERT_EQ(listener.pendingRescues.size(), 1u) << c.heard;
        EXPECT_TRUE(listener.Lines(c.heard).empty());
        // The offer is a callback that holds the match open: neither outcome is heard until it is
        // called with the decision.
        listener.pendingRescues.front()(c.rescued);
        fresh.world().Step();
        EXPECT_EQ(listener.Lines(c.heard).size(), 1u) << c.heard;
        EXPECT_EQ(static_cast<bool>(lost), !c.rescued) << "a rescue plays the round again on a new map";
        if (c.rescued) {
            EXPECT_EQ(fresh.game().state(), Game::States::Playing);
        }
    }
}

TEST(MatchWithoutScreens, AnOfferNobodyHearsCountsAsDeclined) {
    MatchFixture unheard{Layout([](MatchLayout& l) { l.screens = false; })};
    unheard.StartMatch();
    unheard.map().numberOfChoices = -1;
    unheard.map().SetState(Map::States::End);
    EXPECT_TRUE(unheard.world().HasError("nobody offers the rescue"));
    // No step is taken after the state is set, so the decline has to happen within that same call
    // rather than wait for a reply.
    EXPECT_EQ(unheard.game().state(), Game::States::WillFinish);
    ASSERT_EQ(unheard.Events("match_end").size(), 1u);
    EXPECT_FALSE(unheard.Events("match_end").front()["won"].get<bool>());
}

TEST_F(MatchWithoutScreensTest, BothBoardsOfThePlayersTableAreDealtUnderTheirSideNames) {
    match.EnterHome();
    // Entering is enough for both deals to be heard; the match need not be started.
    EXPECT_EQ(log->Lines("Dealt"), (std::vector<std::string>{"Dealt player", "Dealt challenger"}));
    EXPECT_EQ(match.playerBoard().TraceName(), Board::PLAYER_TRACE_NAME);
    EXPECT_EQ(match.challengerBoard().TraceName(), Board::CHALLENGER_TRACE_NAME);
    EXPECT_TRUE(match.playerBoard().IsPlayerBoard());
    EXPECT_FALSE(match.challengerBoard().IsPlayerBoard());
}

}  // namespace
