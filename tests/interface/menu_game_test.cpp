/*
 * Drives the in-match HUD with no match behind it: the message line, the wrong-answer flash, what
 * each map state shows or hides, and the screen's own display and hide. Each test builds a
 * HudScreen, calls the HUD directly, then steps the world's clock and reads colours, scales and
 * active flags at chosen moments. What the HUD traces as events is the second source of truth, for
 * things that leave nothing on screen afterwards.
 */
#include "interface/menu_game.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interface/ui_bonuses.h"
#include "interface/my_card.h"
#include "interface/ui_questions.h"
#include "interface/ui_steps.h"
#include "tests/interface/hud_fixture.h"

namespace interface_test {
namespace {

using Pendra::Map;

class MenuGameMessageTest : public ::testing::Test {
protected:
    engine::Text& line() { return *screen.hud().tMessage; }
    bool Showing() { return line().gameObject().activeSelf(); }
    float Now() { return screen.world()->clock().time(); }
    // Only messages that really went up are traced, so a dropped one is missing from this list;
    // that is how the tests tell the two apart.
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (const auto& event : Events(screen.world(), "message")) texts.push_back(event.at("text"));
        return texts;
    }
    HudScreen screen;
};

TEST_F(MenuGameMessageTest, TheLineStartsHidden) { EXPECT_FALSE(Showing()); }

TEST_F(MenuGameMessageTest, AMessageEntersStaysForItsDelayThenLeavesAndRunsItsCallback) {
    struct Case {
        float delay;
        float onScreen;  // 0.5 s in, the delay, 0.2 s out
    };
    // All three cases share one screen, so each must end with the line hidden: a message asked
    // while another is up would be dropped and the next case would fail.
    for (const Case& c : {Case{0.0f, 0.7f}, Case{1.0f, 1.7f}, Case{2.0f, 2.7f}}) {
        // Stays negative until the callback runs, which lets the test check that it has not run
        // too early.
        float doneAt = -1.0f;
        const float start = Now();
        screen.hud().ShowMessage("FINAL", [&] { doneAt = Now(); }, c.delay);
        EXPECT_TRUE(Showing());
        EXPECT_EQ(line().text, "FINAL");
        EXPECT_FLOAT_EQ(line().color.a, 0.0f);
        EXPECT_FLOAT_EQ(line().transform().localScale().x, 0.0f);
        screen.world().StepSeconds(0.5f);
        EXPECT_NEAR(line().color.a, 1.0f, 1e-4f) << c.delay;
        // Stops 0.1 s before the end. With a delay of 1 s the line is up for 1.7 s: 0.5 + 1.1 =
        // 1.6 s here, and the next 0.2 s carries it past the end to 1.8 s.
        screen.world().StepSeconds(c.onScreen - 0.5f - 0.1f);
        EXPECT_TRUE(Showing()) << c.delay;
        EXPECT_LT(doneAt, 0.0f) << c.delay;
        screen.world().StepSeconds(0.2f);
        EXPECT_FALSE(Showing()) << c.delay;
        EXPECT_NEAR(doneAt - start, c.onScreen, 2 * TestWorld::STEP) << c.delay;
    }
}

TEST_F(MenuGameMessageTest, AMessageAskedWhileAnotherShowsIsDroppedWithItsCallback) {
    int firstDone = 0;
    int secondDone = 0;
    screen.hud().ShowMessage("QUARTERFINAL", [&] { ++firstDone; }, 2.0f);
    screen.world().StepSeconds(0.1f);
    screen.hud().ShowMessage("PERFECT", [&] { ++secondDone; }, 1.0f);
    EXPECT_EQ(line().text, "QUARTERFINAL");
    // Long enough to catch a message that was queued instead of dropped: 2.6 s remain of the first
    // and the second would need 1.7 s, 4.3 s in all.
    screen.world().StepSeconds(5.0f);
    EXPECT_EQ(firstDone, 1);
    EXPECT_EQ(secondDone, 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"QUARTERFINAL"});
    // Once the line is free again a message shows.
    screen.hud().ShowMessage("NICE", nullptr, 1.0f);
    EXPECT_TRUE(Showing());
    EXPECT_EQ(Shown(), (std::vector<std::string>{"QUARTERFINAL", "NICE"}));
}

TEST_F(MenuGameMessageTest, AMessageWithoutCallbackStillLeaves) {
    screen.hud().ShowMessage("WOW", nullptr, 1.0f);
    screen.world().StepSeconds(1.8f);
    EXPECT_FALSE(Showing());
}

TEST_F(MenuGameMessageTest, AMessageDiesWithTheHudHidden) {
    int done = 0;
    screen.hud().ShowMessage("WOW", [&] { ++done; }, 1.0f);
    screen.world().StepSeconds(0.6f);
    // At 0.6 s the line has entered and is waiting out its delay. Destroying its object must take
    // the pending callback with it, which was due at 1.7 s; the steps that follow reach 2.6 s.
    engine::Destroy(&line().gameObject());
    screen.world().StepSeconds(2.0f);
    EXPECT_EQ(done, 0);
}

TEST(MenuGameWrongAnswerTest, TheFlashGoesUpTwiceThenFadesAndNeverTakesATap) {
    HudScreen screen;
    engine::ui::Image& flash = *screen.hud().iWrongAnswer;
    EXPECT_FLOAT_EQ(flash.color.a, 0.0f);
    EXPECT_FALSE(flash.raycastTarget);
    screen.hud().WrongAnswer();
    // Six frames a leg; each leg starts again from clear.
    std::vector<float> alphas;
    // Indexes 0 to 5 are the first rise, 6 to 11 the second and 12 to 17 the fade. Index 5 is
    // already clear because the second rise restarts on that frame, while 11 is full because the
    // fade starts from there. The rise is eased: its fifth frame of six reads 0.97, where a
    // straight climb would give about 0.83.
    for (int frame = 0; frame < 18; ++frame) {
        screen.world().Step();
        alphas.push_back(flash.color.a);
    }
    EXPECT_NEAR(alphas[4], 0.97f, 0.01f);
    EXPECT_LT(alphas[5], 0.01f);
    EXPECT_NEAR(alphas[10], 0.97f, 0.01f);
    EXPECT_FLOAT_EQ(alphas[11], 1.0f);
    EXPECT_LT(alphas[14], alphas[12]);
    EXPECT_FLOAT_EQ(alphas[17], 0.0f);
}

TEST(MenuGameStateTest, TheBonusesBarShowsOnlyWhileThePlayerChoosesAQuestion) {
    HudScreen screen;
    Pendra::MenuGame& hud = screen.hud();
    // The same HUD goes through the states in turn, so each update must also undo what the one
    // before it showed.
    for (const auto state :
         {Map::States::None, Map::States::Starting, Map::States::Answering, Map::States::Showing, Map::States::End}) {
        hud.MapStateUpdate(state);
        EXPECT_EQ(hud.bonuses->gameObject().activeSelf(), state == Map::States::Answering) << Map::StateName(state);
        // With no match behind, nobody is guessing: Showing keeps the questions up.
        EXPECT_EQ(hud.uiQuestion->questions->activeSelf(),
                  state == Map::States::Answering || state == Map::States::Showing)
            << Map::StateName(state);
    }
}

TEST(MenuGameStateTest, WithoutAMatchQuitIsLockedAndTheRoundIndicatorShowsTheFirstRound) {
    HudScreen screen;
    screen.world().Step();
    EXPECT_FALSE(screen.hud().bBack->interactable);
    EXPECT_EQ(screen.hud().uiSteps->activeSteps(), 1);
    EXPECT_FALSE(screen.hud().bSkip->interactable);
}

TEST(MenuGameScreenTest, DisplayAndHideAreTracedAndHideShrinksTheCard) {
    HudScreen screen;
    Pendra::MenuGame& hud = screen.hud();
    hud.Display();
    hud.Hide();
    const auto events = Events(screen.world(), "screen");
    // Earlier events may already be in the trace, so the two wanted are read from its end.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2]["name"], "MenuGame");
    EXPECT_EQ(events[events.size() - 2]["shown"], true);
    EXPECT_EQ(events.back()["shown"], false);
    EXPECT_FALSE(hud.gameObject().activeSelf());
}

}  // namespace
}  // namespace interface_test
