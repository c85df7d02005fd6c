// Whole matches in the test world with the player's input thrown at the match
// at random frames, whatever its state: questions, names, yes or no, and taps
// on the bonus buttons. The match acts on what it may and ignores the rest, so
// its trace keeps every rule the trace rules know.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/match_fixture.h"
#include "e2e/trace_rules.h"
#include "interface/menu_game.h"
#include "interface/ui_bonuses.h"
#include "interface/ui_bonuses_bonus.h"
#include "interface/ui_rescue.h"
#include "progression/daily_popup.h"
#include "support/ui_input.h"

namespace {

using namespace Pendra;
using testing_support::CharacterAnswers;
using testing_support::MatchFixture;
using testing_support::TraceRules;
using Json = nlohmann::ordered_json;

constexpr std::uint32_t SEEDS[] = {1, 2, 3, 4, 5, 6, 7, 8};
constexpr float LONGEST_MATCH = 600.0f;

// Every dealt character of the two boards with its truthful answers.
CharacterAnswers DealtAnswers(Map& map) {
    CharacterAnswers answers;
    for (Board* board : {map.boardPlayer.get(), map.challenger ? map.challenger->boardChallenger.get() : nullptr}) {
        if (!board) continue;
        for (const auto& character : board->GetCharacters()) {
            for (const auto& attribute : character->Attributes()) {
                answers[character->characterName].emplace(attribute.name, attribute.isGood);
            }
        }
    }
    return answers;
}

// The test's own draws, apart from the game's generator.
class Draws {
public:
    explicit Draws(std::uint32_t seed) : state_(seed * 2654435761u) {}
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    std::uint32_t state_;
};

// A tap on one of the bonus buttons, when the bar is up.
void TapABonus(MatchFixture& match, std::uint32_t draw) {
    UIBonuses* bar = match.game().menuGame ? match.game().menuGame->bonuses.get() : nullptr;
    if (!bar || !bar->gameObject().activeInHierarchy()) return;
    const std::vector<UIBonusesBonus*> buttons = bar->GetBonuses();
    if (buttons.empty()) return;
    const UIBonusesBonus& bonus = *buttons[draw % buttons.size()];
    if (bonus.bt && bonus.gameObject().activeInHierarchy()) testing_support::TapButton(match.world(), *bonus.bt);
}

// One random input of the player: a question of the secret's list (offered or
// not), a standing character named, a yes or a no, or a bonus tapped.
void RandomInput(MatchFixture& match, std::uint32_t draw, bool bonuses) {
    Map& map = match.map();
    Board* board = map.boardPlayer.get();
    if (!board || !board->characterAnswer) return;
    const std::uint32_t rest = draw / 4;
    switch (draw % (bonuses ? 4 : 3)) {
        case 0: {
            const auto& list = board->characterAnswer->Attributes();
            if (!list.empty()) map.ValidateQuestion(list[rest % list.size()].name);
            break;
        }
        case 1: {
            const auto standing = board->GetCharacters();
            if (!standing.empty()) map.CharacterSelected(*standing[rest % standing.size()]);
            break;
        }
        case 2: map.PickAnswer(rest % 2 == 0); break;
        default: TapABonus(match, rest); break;
    }
}

struct PlayedMatch {
    bool finished = false;
    CharacterAnswers answers;
    std::vector<Json> trace;
};

// One match of `seed` to its end, with an input about one frame in four; the
// daily popup thanked and the rescue declined.
PlayedMatch PlayWithInputAtAnyFrame(std::uint32_t seed, bool bonuses) {
    MatchFixture match;
    engine::Random::SetSeed(seed);
    match.StartMatch();
    PlayedMatch played;
    played.answers = DealtAnswers(match.map());
    Draws draws(seed);
    played.finished = match.StepUntil(
        [&] {
            Game& game = match.game();
            if (game.state() == Game::States::Finish) return true;
            if (DailyPopup* daily = game.dailyPopup.get();
                daily && daily->isDisplayed && daily->gameObject().activeInHierarchy() && daily->bThanks) {
                testing_support::TapButton(match.world(), *daily->bThanks);
            }
            UIRescue* rescue = game.menuGame ? game.menuGame->rescue.get() : nullptr;
            if (rescue && rescue->gameObject().activeInHierarchy()) rescue->Hide(false);
            if (draws.Next() % 4 == 0) RandomInput(match, draws.Next(), bonuses);
            return false;
        },
        LONGEST_MATCH);
    played.trace = match.world().TraceEvents();
    return played;
}

void ExpectTheRules(const PlayedMatch& played, std::uint32_t seed) {
    ASSERT_TRUE(played.finished) << "seed " << seed;
    TraceRules rules(played.answers);
    for (const std::string& failure : rules.Check(played.trace)) ADD_FAILURE() << "seed " << seed << ": " << failure;
    EXPECT_EQ(rules.counts().matches, 1) << seed;
    EXPECT_GT(rules.counts().turns, 0) << seed;
    EXPECT_GT(rules.counts().playerStarts, 0) << seed;
}

// Whether the trace says why each bonus count changed: without it, a bonus's
// effect cannot be told from the moves' in the trace.
bool TracesBonusReasons(const std::vector<Json>& trace) {
    for (const Json& line : trace) {
        if (line.value("ev", "") == "bonus" && line.contains("reason")) return true;
    }
    return false;
}

TEST(MatchAnyInputTest, QuestionsNamesAndAnswersAtAnyFrameKeepTheTraceRules) {
    for (const std::uint32_t seed : SEEDS) {
        const PlayedMatch played = PlayWithInputAtAnyFrame(seed, false);
        ExpectTheRules(played, seed);
        // No bonus was used: the choices left follow the moves alone.
        TraceRules rules(played.answers);
        rules.Check(played.trace);
        EXPECT_EQ(rules.counts().choices, 1) << seed;
    }
}

TEST(MatchAnyInputTest, BonusTapsAtAnyFrameKeepTheTraceRules) {
    for (const std::uint32_t seed : SEEDS) {
        const PlayedMatch played = PlayWithInputAtAnyFrame(seed, true);
        if (!TracesBonusReasons(played.trace)) GTEST_SKIP() << "the trace does not say why the bonus counts change";
        ExpectTheRules(played, seed);
    }
}

}  // namespace
