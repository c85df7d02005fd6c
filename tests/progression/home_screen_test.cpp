// The home screen and the coin counter: the tournament gauge follows the
// stored progress at 0.25 per second, play starts the match, the lock stands
// in for play on a locked map, the collection button leaves for the
// collection, and the balance reads in groups of thousands.

#include <gtest/gtest.h>

#include "progression/inventory.h"
#include "progression/menu_home.h"
#include "progression/menu_money.h"
#include "tests/progression/around_fixture.h"

namespace {

using around_test::AroundGame;
using Pendra::MenuHome;
using States = Pendra::Game::States;

// The first frame runs before a test body, so the home screen has already been shown once when the
// test changes the stored progress.
class HomeScreen : public ::testing::Test {
protected:
    void SetUp() override { scene.FirstFrame(); }
    MenuHome& home() { return *scene.game().menuHome; }
    float Gauge() { return home().iTournamentGreen->fillAmount; }
    AroundGame scene;
};

TEST_F(HomeScreen, TheTournamentGaugeFillsAtAQuarterPerSecond) {
    EXPECT_EQ(Gauge(), 0.0f);
    scene.data().NextTournament();
    scene.data().NextTournament();
    // 2.5 s at 0.25 per second gives 0.625, just short of the target 2/3. Another 0.3 s would make
    // 0.7, so the gauge has to stop at the target.
    scene.world().StepSeconds(2.5f);
    EXPECT_LT(Gauge(), 2.0f / 3.0f);
    EXPECT_NEAR(Gauge(), 2.5f * MenuHome::GAUGE_SPEED, 0.02f);
    scene.world().StepSeconds(0.3f);
    EXPECT_FLOAT_EQ(Gauge(), 2.0f / 3.0f);
}

TEST_F(HomeScreen, AResetTournamentEmptiesTheGaugeAtTheSameSpeed) {
    for (int i = 0; i < 3; ++i) scene.data().NextTournament();
    // Filling from 0 to 1 takes 4 s; the extra 0.1 s absorbs rounding to whole frames. The way
    // down is timed likewise: 2 s to one half, then 2.1 s to empty.
    scene.world().StepSeconds(4.1f);
    ASSERT_FLOAT_EQ(Gauge(), 1.0f);
    scene.data().ResetTournamentUnlock();
    scene.world().StepSeconds(2.0f);
    EXPECT_NEAR(Gauge(), 0.5f, 0.02f);
    scene.world().StepSeconds(2.1f);
    EXPECT_EQ(Gauge(), 0.0f);
}

TEST_F(HomeScreen, PlayStartsTheMatchAtOnceWithoutAnInterstitial) {
    ASSERT_TRUE(home().bPlay->gameObject().activeSelf());
    ASSERT_TRUE(scene.Tap(*home().bPlay));
    // Checked without stepping the world, so the state must change within the tap itself.
    EXPECT_EQ(scene.game().state(), States::Playing);
    EXPECT_FALSE(home().gameObject().activeSelf());
}

TEST_F(HomeScreen, ALockedMapShowsTheLockInsteadOfPlay) {
    EXPECT_FALSE(home().iLock->gameObject().activeSelf());
    // One map beyond the stored number counts as locked; NextNumMap below raises the stored number
    // to it and brings Play back.
    scene.game().numMap = scene.data().GetNumMap() + 1;
    // The buttons are swapped during a frame, so a step is needed after the data changes.
    scene.world().Step();
    EXPECT_FALSE(home().bPlay->gameObject().activeSelf());
    EXPECT_TRUE(home().iLock->gameObject().activeSelf());
    scene.data().NextNumMap();
    scene.world().Step();
    EXPECT_TRUE(home().bPlay->gameObject().activeSelf());
    EXPECT_FALSE(home().iLock->gameObject().activeSelf());
}

TEST_F(HomeScreen, ThePlayButtonPulsesAndDisplayRestartsItFromFullSize) {
    scene.world().StepSeconds(0.25f);
    const float pulsing = home().bPlay->transform().localScale().x;
    EXPECT_GT(pulsing, 1.0f);
    EXPECT_LE(pulsing, MenuHome::PLAY_PULSE_SCALE);
    // Stopping must also put the scale back to exactly 1, or the button would stay frozen in
    // mid-pulse. The wait that follows shows that the pulse does not restart by itself.
    home().StopTween();
    EXPECT_EQ(home().bPlay->transform().localScale().x, 1.0f);
    scene.world().StepSeconds(0.25f);
    EXPECT_EQ(home().bPlay->transform().localScale().x, 1.0f);
    home().Display();
    scene.world().StepSeconds(0.25f);
    EXPECT_GT(home().bPlay->transform().localScale().x, 1.0f);
}

TEST_F(HomeScreen, TheCollectionButtonLeavesTheGameForTheCollection) {
    ASSERT_TRUE(scene.Tap(*home().bInventory));
    EXPECT_FALSE(scene.game().gameObject().activeSelf());
    EXPECT_TRUE(Pendra::PDBehaviour::INVENTORY->gameObject().activeSelf());
}

TEST_F(HomeScreen, TheCounterShowsTheBalanceInGroupsOfThousands) {
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {12345, "12,345"}, {1234567, "1,234,567"}, {-1500, "-1,500"}};
    Pendra::MenuMoney& money = *scene.game().menuMoney;
    for (const auto& [balance, shown] : cases) {
        // Written past AddCoins, straight into the settings, so the counter must notice a change
        // it was not told about.
        scene.fixture().store().SetInt("COINS1", balance);
        scene.world().Step();
        EXPECT_EQ(money.tMoney->text, shown) << balance;
    }
}

}  // namespace
