/*
 * Checks the rescue offer, a countdown that passes one bool to the function given to Show: true
 * for a watched ad, false when the player declines or time runs out. The countdown starts at the
 * set seconds plus 0.99 and shows its whole part, so 5 stays up for almost a second and 0 is seen
 * before the offer closes. The tests open the offer, step the game clock and compare the answers
 * with the moment they came. Closing an offer that has already answered does not call the function
 * again. While an ad is showing, game time stands still.
 */
#include "interface/ui_rescue.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/interface/hud_fixture.h"

namespace interface_test {
namespace {

using Pendra::UIRescue;

class UIRescueTest : public ::testing::Test {
protected:
    // The default lets the plain tests run without ads, while UIRescueAdsTest passes true to get
    // the same helpers on a screen that has them.
    explicit UIRescueTest(bool withAds = false) : screen(withAds) {}
    UIRescue& rescue() { return *screen.hud().rescue; }
    // Records each answer with its game time, so a test can tell both how often and when the
    // function ran. The function captures the fixture, which owns the screen and so outlives the
    // offer.
    void Open() {
        rescue().Show([this](bool done) {
            answers.push_back(done);
            answeredAt.push_back(Now());
        });
        shownAt = Now();
    }
    float Now() { return screen.world()->clock().time(); }
    bool Shown() { return rescue().gameObject().activeSelf(); }
    std::string Number() { return rescue().tNumber->text; }

    HudScreen screen;
    std::vector<bool> answers;
    // Parallel to answers: the same index belongs to the same call.
    std::vector<float> answeredAt;
    float shownAt = 0.0f;
};

class UIRescueAdsTest : public UIRescueTest {
protected:
    UIRescueAdsTest() : UIRescueTest(true) {}
};

TEST_F(UIRescueTest, StartsHiddenAndCountsDownFromFiveToZero) {
    EXPECT_FALSE(Shown());
    Open();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Number(), "5");
    EXPECT_FLOAT_EQ(rescue().iGauge->fillAmount, 1.0f);
    std::vector<std::string> seen{Number()};
    while (Shown()) {
        screen.world().Step();
        // Only changes are kept, so a skipped, repeated or reversed number would show up in the
        // list.
        if (seen.back() != Number()) seen.push_back(Number());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"5", "4", "3", "2", "1", "0"}));
}

TEST_F(UIRescueTest, WithNoInputItAnswersFalseOnceAfterFiveSecondsAndNinetyNine) {
    Open();
    // 5.9 seconds is just short of the 5.99 of the countdown, and the 0.2 added below passes it.
    screen.world().StepSeconds(5.9f);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(answers.empty());
    EXPECT_GT(rescue().iGauge->fillAmount, 0.0f);
    screen.world().StepSeconds(0.2f);
    EXPECT_FALSE(Shown());
    ASSERT_EQ(answers, std::vector<bool>{false});
    // The end is noticed only when a frame is stepped, so the answer may be off by up to one step.
    EXPECT_NEAR(answeredAt.front() - shownAt, 5.99f, TestWorld::STEP);
    screen.world().StepSeconds(3.0f);
    EXPECT_EQ(answers.size(), 1u);
}

TEST_F(UIRescueTest, TheDeclineButtonGrowsIntoViewAfterTwoSecondsAndAnswersFalse) {
    Open();
    engine::Button& noThanks = *rescue().bNoThanks;
    // Just before the two seconds are up; the half second below covers both the rest of the wait
    // and the growth.
    screen.world().StepSeconds(1.9f);
    EXPECT_FLOAT_EQ(noThanks.transform().localScale().x, 0.0f);
    testing_support::TapButton(screen.world(), noThanks);  // a scale-0 button is never hit
    EXPECT_TRUE(answers.empty());
    screen.world().StepSeconds(0.5f);
    EXPECT_FLOAT_EQ(noThanks.transform().localScale().x, 1.0f);
    testing_support::TapButton(screen.world(), noThanks);
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(Shown());
}

TEST_F(UIRescueTest, WithoutLeavingWhenFinishedItWaitsAtZeroForTheChoice) {
    // Set before the offer opens. The countdown then stops at zero without answering, and Hide
    // passes its own argument on as the answer.
    rescue().leaveWhenFinish = false;
    Open();
    screen.world().StepSeconds(8.0f);
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Number(), "0");
    EXPECT_FLOAT_EQ(rescue().iGauge->fillAmount, 0.0f);
    EXPECT_TRUE(answers.empty());
    rescue().Hide(false);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(UIRescueTest, NoSecondsGivesASecondShortOfOneShowingZero) {
    // Zero seconds still leaves 0.99 on the clock: nothing has happened at 0.95, and the answer is
    // there by 1.05.
    rescue().seconds = 0;
    Open();
    EXPECT_EQ(Number(), "0");
    screen.world().StepSeconds(0.95f);
    EXPECT_TRUE(answers.empty());
    screen.world().StepSeconds(0.1f);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(UIRescueTest, WithoutAnAdTheWatchButtonIsLockedAndAPressRestartsTheCountdown) {
    Open();
    screen.world().Step();
    EXPECT_FALSE(rescue().bYes->interactable);
    screen.world().StepSeconds(3.0f);
    rescue().Watch();  // a press that still gets through hears false at once
    EXPECT_TRUE(answers.empty());
    // About three seconds had gone, so without a restart the number would be 2. The decline button
    // is back at scale zero because its two-second wait starts over as well.
    EXPECT_EQ(Number(), "5");
    EXPECT_TRUE(rescue().canHide());
    EXPECT_FLOAT_EQ(rescue().bNoThanks->transform().localScale().x, 0.0f);
}

// Two quick taps on "No thanks" lost the match twice over.
TEST_F(UIRescueTest, AnOfferIsAnsweredOnceHoweverOftenItIsClosed) {
    Open();
    screen.world().StepSeconds(1.0f);
    rescue().bNoThanks->Press();
    rescue().Hide(false);
    rescue().Watch();
    // Longer than a full countdown, so if the late Watch had started a new one, a second answer
    // would have arrived by now.
    screen.world().StepSeconds(7.0f);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(UIRescueTest, ReopeningReplacesTheContinuation) {
    std::vector<int> calls;
    rescue().Show([&](bool) { calls.push_back(1); });
    // The first function is dropped without being called, not even with false.
    rescue().Show([&](bool) { calls.push_back(2); });
    screen.world().StepSeconds(6.2f);
    EXPECT_EQ(calls, std::vector<int>{2});
}

TEST_F(UIRescueAdsTest, AWatchedAdAnswersTrueAndTheCountdownStandsStillMeanwhile) {
    Open();
    screen.world().StepSeconds(1.0f);
    ASSERT_TRUE(screen.ads().Ready());
    EXPECT_TRUE(rescue().bYes->interactable);
    testing_support::TapButton(screen.world(), *rescue().bYes);
    ASSERT_TRUE(screen.ads().network().IsShowing());
    const float timer = rescue().timer();
    screen.world().StepSeconds(8.0f);  // longer than the countdown, but game time is frozen
    EXPECT_FLOAT_EQ(rescue().timer(), timer);
    EXPECT_TRUE(Shown());
    EXPECT_TRUE(answers.empty());
    // The ad has been up for 8 seconds, which counts as watched; the next test closes one after a
    // single second and gets no reward.
    screen.ads().network().CloseAd();
    EXPECT_EQ(answers, std::vector<bool>{true});
    EXPECT_FALSE(Shown());
}

TEST_F(UIRescueAdsTest, AnAdClosedEarlyRestartsTheFullCountdown) {
    Open();
    screen.world().StepSeconds(3.5f);
    // 5.99 less 3.5 leaves 2.49, shown as 2; the 5 expected after the ad therefore means a new
    // countdown.
    EXPECT_EQ(Number(), "2");
    testing_support::TapButton(screen.world(), *rescue().bYes);
    ASSERT_TRUE(screen.ads().network().IsShowing());
    screen.world().StepSeconds(1.0f);
    screen.ads().network().CloseAd();
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(Shown());
    EXPECT_EQ(Number(), "5");
    EXPECT_FLOAT_EQ(rescue().bNoThanks->transform().localScale().x, 0.0f);
    screen.world().StepSeconds(6.2f);
    EXPECT_EQ(answers, std::vector<bool>{false});
}

TEST_F(UIRescueAdsTest, AWatchStartedInTheLastSecondStillAnswersTrue) {
    Open();
    // Leaves 0.49 seconds on the clock, with 0 on display, so the offer is still open but close to
    // answering false.
    screen.world().StepSeconds(5.5f);
    rescue().Watch();
    ASSERT_TRUE(screen.ads().network().IsShowing());
    screen.world().Step();
    // The ad ends the freeze only when it closes; time it out by hand.
    screen.ads().network().FinishAndCloseAd();
    EXPECT_EQ(answers, std::vector<bool>{true});
}

}  // namespace
}  // namespace interface_test
