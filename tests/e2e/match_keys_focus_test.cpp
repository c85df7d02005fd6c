// The match played with the keys and a pad alone, through the focus: a press
// acts only where a tap could. Keys are mashed at every frame, falls, camera
// flights and the challenger's turn included, and the trace keeps every rule;
// at the moments a tap does nothing, a press does nothing either, and the card
// highlight never rests on the far board.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "e2e/match_fixture.h"
#include "e2e/trace_rules.h"
#include "engine/ui/focus.h"
#include "interface/menu_game.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "interface/ui_rescue.h"
#include "progression/daily_popup.h"

namespace {

using namespace Pendra;
using testing_support::CharacterAnswers;
using testing_support::MatchFixture;
using testing_support::TraceRules;
using Json = nlohmann::ordered_json;

// Game seconds of mashing: enough for several turns of both sides, falls and flights included.
constexpr float MASHED_SECONDS = 60.0f;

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

class Draws {
public:
    explicit Draws(std::uint32_t seed) : state_(seed * 2654435761u + 17u) {}
    std::uint32_t Next() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }

private:
    std::uint32_t state_;
};

engine::InputFrame KeyFrame(const std::string& key) {
    engine::InputFrame frame;
    frame.keys.push_back(engine::KeyEvent{key, true});
    frame.keys.push_back(engine::KeyEvent{key, false});
    return frame;
}

engine::InputFrame PadFrame(engine::PadButton button) {
    engine::InputFrame frame;
    frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, 0, button, true});
    frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, 0, button, false});
    return frame;
}

// A careless hand on the keys and the pad. It never goes back and never
// presses the quit button, which would leave the match: on it, it moves on.
engine::InputFrame Mash(MatchFixture& match, std::uint32_t draw) {
    const MenuGame* hud = match.game().menuGame.get();
    const auto focused = engine::FocusNavigator::For(match.world().world()).Focused();
    const bool onQuit = hud && focused && focused->owner.get() == hud->bBack.get();
    static const std::vector<std::string> KEYS{"Left", "Right", "Up", "Down", "Tab", "Return", "Space", "Return"};
    static const std::vector<engine::PadButton> PAD{engine::PadButton::A, engine::PadButton::DPadUp,
                                                    engine::PadButton::DPadDown, engine::PadButton::DPadLeft,
                                                    engine::PadButton::DPadRight, engine::PadButton::LeftShoulder,
                                                    engine::PadButton::RightShoulder};
    if (draw % 3 == 0) {
        const engine::PadButton button = PAD[(draw / 3) % PAD.size()];
        return PadFrame(onQuit && button == engine::PadButton::A ? engine::PadButton::DPadDown : button);
    }
    const std::string& key = KEYS[(draw / 3) % KEYS.size()];
    return KeyFrame(onQuit && (key == "Return" || key == "Space") ? "Down" : key);
}

bool IsCardOf(const Board& board, const engine::Object* owner) {
    for (const auto& character : board.GetCharacters()) {
        if (character.get() == owner) return true;
    }
    return false;
}

int PlayerMoves(const std::vector<Json>& trace) {
    int moves = 0;
    for (const Json& line : trace) {
        const std::string ev = line.value("ev", "");
        if ((ev == "ask" || ev == "guess") && line.value("side", "") == "player") ++moves;
    }
    return moves;
}

TEST(MatchKeysFocusTest, KeysMashedAtEveryFrameKeepTheRulesAndTheHighlightOnThePlayersBoard) {
    // The whole matches by keys and pad are the autoplay's (--input keys, --input pad); here a minute of mashing.
    for (const std::uint32_t seed : {1u}) {
        MatchFixture match;
        engine::Random::SetSeed(seed);
        match.StartMatch();
        const CharacterAnswers answers = DealtAnswers(match.map());
        Draws draws(seed);
        engine::FocusNavigator& navigator = engine::FocusNavigator::For(match.world().world());
        int cardsHighlighted = 0;
        match.StepUntil(
            [&] {
                Game& game = match.game();
                if (game.state() == Game::States::Finish) return true;
                UIRescue* rescue = game.menuGame ? game.menuGame->rescue.get() : nullptr;
                if (rescue && rescue->gameObject().activeInHierarchy()) rescue->Hide(false);
                match.world().StepWithInput(Mash(match, draws.Next()));
                if (const auto focused = navigator.Focused(); focused && focused->inWorld) {
                    ++cardsHighlighted;
                    EXPECT_TRUE(IsCardOf(match.playerBoard(), focused->owner.get()))
                        << "seed " << seed << ": the highlight left the player's standing cards";
                    EXPECT_TRUE(match.map().IsPlayersMove()) << "seed " << seed << ": a card offered out of turn";
                }
                return false;
            },
            MASHED_SECONDS);
        const std::vector<Json> trace = match.world().TraceEvents();
        TraceRules rules(answers);
        for (const std::string& failure : rules.Check(trace)) ADD_FAILURE() << "seed " << seed << ": " << failure;
        EXPECT_GT(rules.counts().turns, 1) << seed;
        EXPECT_GT(PlayerMoves(trace), 0) << "seed " << seed << ": the keys never played";
        // Reaching the cards by the arrows is shown on the shipped board (AroundFocusPictures); this
        // board's cards may stay out of the focus's way, and whatever it highlights is checked above.
        RecordProperty("cardsHighlighted", cardsHighlighted);
    }
}

// Moments a tap on the match does nothing; a key or pad press at them must do nothing either.
struct QuietMoment {
    const char* name;
    // Brings the match to the moment; false when the moment never came.
    std::function<bool(MatchFixture&)> reach;
    // Whether the moment still lasts.
    std::function<bool(MatchFixture&)> lasts;
};

void AskTheFirstOffer(MatchFixture& match) {
    UIQuestions& panel = *match.game().menuGame->uiQuestion;
    const std::vector<UIQuestionsButton*> buttons = panel.GetUIQuestionsButton();
    ASSERT_FALSE(buttons.empty());
    match.map().ValidateQuestion(buttons.front()->attribute().name);
}

class PressOnlyWhenATapCould : public ::testing::TestWithParam<QuietMoment> {};

TEST_P(PressOnlyWhenATapCould, KeysAndPadAtTheMomentMoveNothing) {
    MatchFixture match;
    engine::Random::SetSeed(5);
    match.StartMatch();
    ASSERT_TRUE(GetParam().reach(match)) << GetParam().name;
    engine::FocusNavigator& navigator = engine::FocusNavigator::For(match.world().world());
    const std::size_t before = match.world().TraceEvents().size();
    Draws draws(9);
    int frames = 0;
    for (; frames < 300 && GetParam().lasts(match); ++frames) {
        match.world().StepWithInput(Mash(match, draws.Next()));
        for (const engine::FocusTarget& target : navigator.Candidates()) {
            EXPECT_FALSE(target.inWorld) << GetParam().name << ": a card is offered while a tap on it does nothing";
        }
    }
    EXPECT_GT(frames, 0) << GetParam().name << ": the moment never lasted a frame";
    const std::vector<Json> trace = match.world().TraceEvents();
    for (std::size_t i = before; i < trace.size(); ++i) {
        const std::string ev = trace[i].value("ev", "");
        EXPECT_FALSE((ev == "ask" || ev == "guess") && trace[i].value("side", "") == "player")
            << GetParam().name << ": " << trace[i].dump();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PressOnlyWhenATapCould,
    ::testing::Values(
        QuietMoment{"the_fall_and_the_challengers_turn",
                    [](MatchFixture& match) {
                        AskTheFirstOffer(match);
                        return match.map().state() != Map::States::Answering;
                    },
                    [](MatchFixture& match) {
                        // Until the challenger asks: then the yes and no buttons take presses, as they take taps.
                        return match.map().state() != Map::States::Answering && !match.map().IsAwaitingAnswer() &&
                               match.game().state() == Game::States::Playing;
                    }},
        QuietMoment{"the_rescue_offer_covers_the_match",
                    [](MatchFixture& match) {
                        UIRescue* rescue = match.game().menuGame->rescue.get();
                        if (!rescue) return false;
                        rescue->Show([](bool) {});
                        match.world().Step();
                        return rescue->gameObject().activeInHierarchy();
                    },
                    [](MatchFixture& match) {
                        UIRescue* rescue = match.game().menuGame->rescue.get();
                        // A press may take the offer or decline it, as a tap may; the match behind stays still.
                        return rescue && rescue->gameObject().activeInHierarchy();
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
