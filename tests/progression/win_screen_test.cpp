// The win screen: the reward flies into the balance coin by coin, a watched
// ad triples it, every coin won reaches the balance, and the closing panel
// leads to the next round or, after the final, home.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "progression/menu_home.h"
#include "progression/menu_lose.h"
#include "progression/menu_win.h"
#include "progression/particles_controller.h"
#include "progression/pop_up.h"
#include "progression/unlock_map.h"
#include "progression/win_confettis.h"
#include "presentation/cam.h"
#include "services/translated_text.h"
#include "tests/progression/around_fixture.h"

namespace {

using around_test::AroundGame;
using Pendra::MenuWin;
using Pendra::ParticlesController;
using States = Pendra::Game::States;

// Plays the win and lose screens of a small booted game and follows the money from the offer to
// the balance. A tap on a button turns the offer into coin particles, each coin adds its own value
// when it lands, and the closing panel then moves the game to its next state. Time is stepped by
// hand, so most checks sit just before or just after a known delay. The balance, the gauge and the
// round are shared through the game's data, so one test's steps build on each other.
std::vector<ParticlesController*> Coins(MenuWin& win) {
    return win.gameObject().GetComponentsInChildren<ParticlesController>(true);
}

// The balance after every frame for `seconds`.
std::vector<int> Balances(AroundGame& scene, float seconds) {
    std::vector<int> seen;
    // Adding a half rounds to the nearest frame: a quotient of 29.99 gives 30 frames, where a
    // plain cast would give 29.
    const int frames = static_cast<int>(seconds / TestWorld::STEP + 0.5f);
    for (int i = 0; i < frames; ++i) {
        scene.world().Step();
        seen.push_back(scene.data().GetCoins());
    }
    return seen;
}

// One entry for each payment in the order it was logged, so the list shows how the money was split
// as well as how much was paid.
std::vector<int> CoinDeltas(const TestWorld& world) {
    std::vector<int> deltas;
    for (const auto& event : around_test::Events(world, "coins")) deltas.push_back(event.value("delta", 0));
    return deltas;
}

class WinScreen : public ::testing::Test {
protected:
    explicit WinScreen(AroundGame::Options options = {}) : scene(options) {}
    // Every test of this fixture starts on the open win screen with the offer still untouched. The
    // default options make a tournament of one round, so this win is also the final.
    void SetUp() override {
        scene.FirstFrame();
        scene.WinMatch();
        ASSERT_TRUE(win().gameObject().activeSelf());
    }
    MenuWin& win() { return *scene.game().menuWin; }
    AroundGame scene;
};

class WinScreenWithAds : public WinScreen {
protected:
    // The first option turns rewarded ads on; the second is the index of the last round, so 0
    // means one round and 5 means six.
    WinScreenWithAds() : WinScreen(AroundGame::Options{true, 0}) {}
};

TEST_F(WinScreen, OffersOneHundredCoinsAndTheChoicesLeft) {
    EXPECT_EQ(win().money(), 100);
    EXPECT_EQ(win().tCoins->text, "100");
    EXPECT_EQ(win().tLives->text, std::to_string(scene.game().map->numberOfChoices));
    EXPECT_EQ(win().tYouWin->text, "YOU WIN");
    EXPECT_TRUE(win().toHide->activeSelf());
    EXPECT_FALSE(win().popUp->gameObject().activeSelf());
    // No rewarded ad in this world: the claim cannot be pressed.
    EXPECT_FALSE(win().bClaim->interactable);
    EXPECT_TRUE(win().bNoThanks->interactable);
}

TEST_F(WinScreen, NoThanksPaysOneHundredInTenCoinsEachAddedAsItLands) {
    ASSERT_TRUE(scene.Tap(*win().bNoThanks));
    const std::vector<ParticlesController*> coins = Coins(win());
    ASSERT_EQ(coins.size(), 10u);
    for (const ParticlesController* coin : coins) EXPECT_EQ(coin->value, 10);
    // The offer is emptied the moment the coins leave, which is why a second press finds nothing
    // to pay.
    EXPECT_EQ(win().money(), 0);
    EXPECT_FALSE(win().bNoThanks->interactable);

    // A coin waits 0.4 s at least, bursts 0.4 s, rests 0.5 s and flies 0.5 s.
    const std::vector<int> early = Balances(scene, 1.7f);
    // The earliest landing is at 0.4 + 0.4 + 0.5 + 0.5 = 1.8 s, so at 1.7 s the balance must still
    // be zero. By 2.2 s the last coin must be in.
    EXPECT_EQ(early.back(), 0);
    const std::vector<int> landing = Balances(scene, 0.5f);
    EXPECT_EQ(landing.back(), 100);
    // Coins land one by one, not all at once.
    int steps = 0;
    // Counts the frames in which the balance changed. Two coins may share a frame, so the test
    // asks for more than one change and not for ten.
    for (std::size_t i = 1; i < landing.size(); ++i) steps += landing[i] != landing[i - 1] ? 1 : 0;
    EXPECT_GT(steps, 1);
    EXPECT_EQ(CoinDeltas(scene.world()), std::vector<int>(10, 10));
    EXPECT_TRUE(Coins(win()).empty());
}

TEST_F(WinScreen, TheClosingPanelComesTwoAndAHalfSecondsAfterTheCoinsLeave) {
    ASSERT_TRUE(scene.Tap(*win().bNoThanks));
    // The two looks at 2.4 s and 2.6 s close in on the delay from both sides.
    scene.world().StepSeconds(2.4f);
    EXPECT_FALSE(win().popUp->gameObject().activeSelf());
    scene.world().StepSeconds(0.2f);
    EXPECT_TRUE(win().popUp->gameObject().activeSelf());
    EXPECT_FALSE(win().toHide->activeSelf());
    // Gives the scaling time to end: the panel has grown to full size and the claim button has
    // shrunk to nothing.
    scene.world().StepSeconds(0.6f);
    EXPECT_FLOAT_EQ(win().popUp->transform().localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(win().bClaim->transform().localScale().x, 0.0f);
}

TEST_F(WinScreenWithAds, ClaimPaysThreeHundredInThirtyCoinsAfterTheFloatingTwoHundred) {
    // The ad needs a few frames to load before the claim button can be pressed.
    scene.world().StepSeconds(0.2f);
    ASSERT_TRUE(scene.ads().Ready());
    ASSERT_TRUE(win().bClaim->interactable);
    ASSERT_TRUE(scene.Tap(*win().bClaim));
    ASSERT_TRUE(scene.ads().network().IsShowing());
    scene.ads().network().FinishAndCloseAd();
    EXPECT_FALSE(win().canSeeAds());
    EXPECT_FALSE(win().bClaim->interactable);
    // The looks at 0.45 s and 0.55 s enclose the half second between the closed ad and the
    // departure of the coins.
    scene.world().StepSeconds(0.45f);
    EXPECT_TRUE(Coins(win()).empty());
    scene.world().StepSeconds(0.1f);

    EXPECT_EQ(win().tCoins->text, "300");
    int floating = 0;
    for (const engine::Text* text : win().tCoins->gameObject().parent()->GetComponentsInChildren<engine::Text>(true)) {
        // The total label is left out, so only the separate text with the added amount counts: 300
        // in all less the 100 already offered is 200.
        if (text != win().tCoins.get() && text->text == "200") ++floating;
    }
    EXPECT_EQ(floating, 1);
    const std::vector<ParticlesController*> coins = Coins(win());
    ASSERT_EQ(coins.size(), 30u);
    for (const ParticlesController* coin : coins) EXPECT_EQ(coin->value, 10);

    // The coins left about 0.5 s after the ad closed, so this ends some 2.15 s into their flight,
    // when all thirty have landed.
    scene.world().StepSeconds(2.1f);
    EXPECT_EQ(scene.data().GetCoins(), 300);
    EXPECT_EQ(CoinDeltas(scene.world()), std::vector<int>(30, 10));
}

// After a watched claim ad the reward waits half a second before it flies;
// "No thanks" pressed then used to pay the plain hundred instead.
TEST_F(WinScreenWithAds, NoThanksDuringTheClaimsWaitChangesNothingAndThreeHundredArePaidOnce) {
    scene.world().StepSeconds(0.2f);
    ASSERT_TRUE(scene.Tap(*win().bClaim));
    ASSERT_TRUE(scene.ads().network().IsShowing());
    scene.ads().network().FinishAndCloseAd();
    EXPECT_FALSE(win().bNoThanks->interactable);
    scene.world().StepSeconds(0.1f);
    win().bNoThanks->Press();  // straight at the button, as a key would
    // The result is ignored on purpose: the button is disabled, so the tap is not expected to
    // succeed. Only the money at the end matters.
    scene.Tap(*win().bNoThanks);
    scene.world().StepSeconds(4.0f);
    EXPECT_EQ(scene.data().GetCoins(), 300);
    int paid = 0;
    for (const auto& event : around_test::Events(scene.world(), "coins")) {
        // The reason separates the two ways to be paid, so a plain hundred slipping in beside the
        // ad reward would show even before the sum is checked.
        EXPECT_EQ(event.value("reason", ""), "win_ad");
        paid += event.value("delta", 0);
    }
    EXPECT_EQ(paid, 300);
}

TEST_F(WinScreen, NoThanksPressedTwiceOrFollowedByClaimPaysTheHundredOnce) {
    ASSERT_TRUE(scene.Tap(*win().bNoThanks));
    // Pressing the buttons directly goes past the pointer, so the second payment has to be stopped
    // by the screen itself.
    win().bNoThanks->Press();
    win().bClaim->Press();
    scene.world().StepSeconds(4.0f);
    EXPECT_EQ(scene.data().GetCoins(), 100);
    EXPECT_EQ(CoinDeltas(scene.world()), std::vector<int>(10, 10));
}

TEST_F(WinScreenWithAds, AnAdClosedWithoutRewardLeavesTheOfferOpen) {
    scene.world().StepSeconds(0.2f);
    ASSERT_TRUE(scene.Tap(*win().bClaim));
    ASSERT_TRUE(scene.ads().network().IsShowing());
    // Closing without finishing brings no reward, so the same offer, the claim included, must
    // still stand a second later.
    scene.ads().network().CloseAd();
    scene.world().StepSeconds(1.0f);
    EXPECT_TRUE(win().canSeeAds());
    EXPECT_EQ(win().money(), 100);
    EXPECT_TRUE(Coins(win()).empty());
    EXPECT_EQ(scene.data().GetCoins(), 0);
}

// Every coin won reaches the balance: the last coin carries what the even
// split leaves, and an amount too small for one coin is paid at once.
TEST_F(WinScreen, EveryCoinWonReachesTheBalance) {
    struct Case {
        int reward;
        int coins;
        int lastValue;
    };
    // The reward is divided by the coin count without remainder and the last coin takes the rest.
    // For 15 that is 7 and 8; for 105 nine coins of 10 and one of 15; for 115 eleven of 9 and one
    // of 16. For 4 there is no coin at all.
    const Case cases[] = {{4, 0, 0}, {15, 2, 8}, {105, 10, 15}, {115, 12, 16}, {1000, 100, 10}};
    for (const Case& c : cases) {
        const int before = scene.data().GetCoins();
        // Showing the screen again puts the offer back to 100, the amount the next step corrects
        // from; for the first case it adds -96.
        win().Display();
        // Brings the offer to the case's amount; the floating amount's own
        // second run of Take finds nothing left to pay.
        win().AddMoney(c.reward - 100);
        win().Take();
        const std::vector<ParticlesController*> coins = Coins(win());
        ASSERT_EQ(static_cast<int>(coins.size()), c.coins) << c.reward;
        int total = 0;
        for (const ParticlesController* coin : coins) total += coin->value;
        if (!coins.empty()) {
            EXPECT_EQ(coins.back()->value, c.lastValue) << c.reward;
            EXPECT_EQ(total, c.reward) << c.reward;
        }
        // All coins must land before the next case starts, or they would be counted in its coins
        // and its balance.
        scene.world().StepSeconds(2.5f);
        EXPECT_EQ(scene.data().GetCoins() - before, c.reward) << c.reward;
    }
}

TEST(WinParticles, TenCoinsPerParticleWithHalvesToTheEvenCount) {
    // A tenth of the money is rounded, and exact halves go to the even neighbour: 1.5 and 2.5 both
    // give 2, 3.5 gives 4, and 0.5 gives 0. Negative money gives no particles.
    const std::pair<int, int> cases[] = {{0, 0}, {4, 0}, {5, 0}, {6, 1}, {15, 2}, {25, 2}, {35, 4},
                                         {100, 10}, {300, 30}, {105, 10}, {115, 12}, {-10, 0}};
    for (const auto& [money, count] : cases) EXPECT_EQ(MenuWin::ParticleCount(money), count) << money;
}

class WinMiddleRound : public WinScreen {
protected:
    // Three rounds with the first one won, so there is a next round to go to.
    WinMiddleRound() : WinScreen(AroundGame::Options{false, 2}) {}
};

// The closing panel names where its button leads.
std::string NextRoundLine(const MenuWin& win) {
    // The translation key is preferred to the visible text, which keeps the answer the same in any
    // language. A missing label gives "none" instead of a crash.
    if (!win.tNextRound) return "none";
    const auto* translated = win.tNextRound->GetComponent<Pendra::GameUtils::TranslatedText>();
    return translated ? translated->key : win.tNextRound->text;
}

TEST_F(WinMiddleRound, ClosingThePanelStartsTheNextRoundsMatch) {
    // This reference turns false once the old map is destroyed, which shows below that the new
    // match got a map of its own.
    const engine::Ref<Pendra::Map> before = scene.game().map;
    ASSERT_TRUE(scene.Tap(*win().bNoThanks));
    // The panel opens after 2.5 s and grows for up to 0.6 s, so it is at full size when its button
    // is tapped.
    scene.world().StepSeconds(3.2f);
    // Rounds count from zero, so index 1 names the second round.
    EXPECT_EQ(NextRoundLine(win()), Pendra::Map::RoundText[1]);
    ASSERT_TRUE(scene.Tap(*win().popUp->bClose));
    EXPECT_EQ(scene.game().round, 1);
    EXPECT_EQ(scene.game().state(), States::Playing);
    EXPECT_FALSE(before);
    EXPECT_TRUE(scene.game().map);
    EXPECT_FALSE(win().gameObject().activeSelf());
    EXPECT_EQ(scene.data().GetTournamentUnlock(), 1);
}

// A tournament of six rounds: the gauge shows this tournament's won rounds,
// a loss starts it over, and only the final opens the next map, so every
// round of a tournament is played on the map whose reward it shows.
class Tournament : public ::testing::Test {
protected:
    Tournament() : scene(AroundGame::Options{false, 5}) { scene.FirstFrame(); }

    // Wins the round in play, closes the win screen and says what the gauge held.
    float WinRound() {
        scene.WinMatch();
        MenuWin& win = *scene.game().menuWin;
        // Must be read before the tap: after a final, "No thanks" opens the next map and empties
        // the gauge, and the 1.0 would be lost.
        const float fill = scene.data().GetUnlockMapFill();
        EXPECT_TRUE(scene.Tap(*win.bNoThanks));
        scene.world().StepSeconds(3.2f);
        EXPECT_TRUE(scene.Tap(*win.popUp->bClose));
        return fill;
    }
    // Plays a match to a loss and returns home by setting the state, without the lose screen's
    // button. The map's result is set once play has begun and before the closing states use it.
    void LoseRound() {
        scene.game().SetState(States::Playing);
        scene.world().Step();
        scene.game().map->didWin = false;
        scene.game().SetState(States::WillFinish);
        scene.game().SetState(States::Finish);
        scene.world().Step();
        scene.game().SetState(States::Home);
        scene.world().Step();
    }
    // Each deal logs one "round" event with its map, so this is the history of maps in playing
    // order.
    std::vector<std::string> MapsOfRounds() {
        std::vector<std::string> maps;
        for (const auto& line : around_test::Events(scene.world(), "round")) maps.push_back(line.value("map", ""));
        return maps;
    }
    AroundGame scene;
};

TEST_F(Tournament, ALossStartsTheGaugeOverAndOnlyTheFinalOpensTheNextMap) {
    EXPECT_NEAR(WinRound(), 1.0f / 6.0f, 1e-6f);
    EXPECT_NEAR(WinRound(), 2.0f / 6.0f, 1e-6f);
    LoseRound();
    EXPECT_EQ(scene.game().round, 0);
    // The third match was lost, so the 2/6 already won is gone and the next win counts as 1/6
    // again.
    EXPECT_EQ(scene.data().GetUnlockMapFill(), 0.0f);

    // Six wins in a row: the fourth is the sixth of all; the map stays.
    for (int won = 1; won <= 5; ++won) {
        EXPECT_NEAR(WinRound(), static_cast<float>(won) / 6.0f, 1e-6f) << "round " << won;
        EXPECT_EQ(scene.data().GetNumMap(), 0) << "round " << won;
        EXPECT_EQ(scene.game().numMap, 0) << "round " << won;
    }
    EXPECT_EQ(WinRound(), 1.0f);
    EXPECT_EQ(scene.data().GetNumMap(), 1);
    EXPECT_EQ(scene.data().GetUnlockMapFill(), 0.0f);
    EXPECT_EQ(scene.game().state(), States::Home);

    scene.game().SetState(States::Playing);
    scene.world().StepSeconds(1.0f);

    const std::vector<std::string> maps = MapsOfRounds();
    // Three deals up to the loss, six for the wins in a row and one for the match just started
    // make ten.
    ASSERT_EQ(maps.size(), 10u);
    // Stops one short of the end, because the last deal belongs to the next tournament.
    for (std::size_t i = 0; i + 1 < maps.size(); ++i) EXPECT_EQ(maps[i], maps.front()) << "deal " << i;
    // The next tournament is played on the map just opened.
    EXPECT_NE(maps.back(), maps.front());
}

// A launch starts a tournament from its first round, so the gauge starts
// empty; a full one left by a final won just before the game closed first
// opens its map.
TEST(Launch, StartsTheGaugeEmptyAndOpensTheMapOfAFullOne) {
    for (const float stored : {0.5f, 1.0f}) {
        testing_support::GameFixture fixture;
        // The gauge has to be stored before the game is built, since the launch is what reads it.
        // Stored 0.5 is dropped and the map stays 0; stored 1.0 moves to map 1, and both leave the
        // gauge empty.
        fixture.store().SetFloat("UNLOCK_MAP1", stored);
        fixture.BuildGame();
        const Pendra::DataManager& data = *Pendra::PDBehaviour::DATAMANAGER;
        EXPECT_EQ(data.GetUnlockMapFill(), 0.0f) << stored;
        EXPECT_EQ(Pendra::PDBehaviour::GAME->numMap, stored == 1.0f ? 1 : 0) << stored;
    }
}

TEST(ShortTournament, TheGaugeCountsInSharesOfTheMapsOwnRounds) {
    AroundGame scene(AroundGame::Options{false, 2});
    scene.FirstFrame();
    // The last round index of 2 means three rounds, so each win adds a third where the longer
    // tournament adds a sixth.
    const std::vector<float> expected{1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    for (const float fill : expected) {
        scene.WinMatch();
        EXPECT_NEAR(scene.data().GetUnlockMapFill(), fill, 1e-6f);
        MenuWin& win = *scene.game().menuWin;
        ASSERT_TRUE(scene.Tap(*win.bNoThanks));
        scene.world().StepSeconds(3.2f);
        ASSERT_TRUE(scene.Tap(*win.popUp->bClose));
    }
    EXPECT_EQ(scene.data().GetNumMap(), 1);
}

TEST_F(WinScreen, ClosingThePanelAfterTheFinalLeadsHomeAndResetsTheTournament) {
    // The win has already been counted when the screen opens; closing the panel is what sets the
    // count back to zero.
    ASSERT_EQ(scene.data().GetTournamentUnlock(), 1);
    ASSERT_TRUE(scene.Tap(*win().bNoThanks));
    scene.world().StepSeconds(3.2f);
    EXPECT_EQ(NextRoundLine(win()), MenuWin::TOURNAMENT_WON_KEY);
    ASSERT_TRUE(scene.Tap(*win().popUp->bClose));
    EXPECT_EQ(scene.game().round, 0);
    EXPECT_EQ(scene.data().GetTournamentUnlock(), 0);
    EXPECT_EQ(scene.game().state(), States::Home);
    EXPECT_TRUE(scene.game().menuHome->gameObject().activeSelf());
    EXPECT_FALSE(win().gameObject().activeSelf());
}

TEST_F(WinScreen, CoinsInFlightStillLandWhenTheScreenCloses) {
    ASSERT_TRUE(scene.Tap(*win().bNoThanks));
    scene.world().StepSeconds(1.0f);
    // At 1.0 s no coin can have landed yet, so the whole hundred is still in the air and has to
    // arrive without the screen. The closing panel must not open on its own afterwards.
    win().Hide();
    scene.world().StepSeconds(1.5f);
    EXPECT_EQ(scene.data().GetCoins(), 100);
    EXPECT_FALSE(win().popUp->gameObject().activeSelf());
}

TEST_F(WinScreen, WinningTheFinalFillsTheGaugeAndOpensTheNextMap) {
    Pendra::UnlockMap& gauge = *win().unlockCharacter;
    EXPECT_EQ(scene.data().GetUnlockMapFill(), 1.0f);
    EXPECT_TRUE(gauge.fxReward->activeSelf());
    // The next map opens with this tap and not when the panel closes, so the gauge is empty at
    // once.
    ASSERT_TRUE(scene.Tap(*win().bNoThanks));
    EXPECT_EQ(scene.data().GetNumMap(), 1);
    EXPECT_EQ(scene.game().numMap, 1);
    EXPECT_EQ(scene.data().GetUnlockMapFill(), 0.0f);
    EXPECT_EQ(gauge.iFill->fillAmount, 0.0f);
}

TEST_F(WinScreen, TheGaugeTextIsTheFloorOfThePercentage) {
    Pendra::UnlockMap& gauge = *win().unlockCharacter;
    // The stored share and the drawn bar get the same value, so the result does not depend on
    // which one the text follows. Rounding 99.9 would show 100% before the gauge is full.
    scene.data().SetUnlockMapFill(0.999f);
    gauge.iFill->fillAmount = 0.999f;
    scene.world().Step();
    EXPECT_EQ(gauge.tFill->text, "99%");
}

TEST_F(WinScreen, ConfettiRidesWithTheCameraWhileTheMatchIsWon) {
    auto* confettis = scene.game().gameObject().GetComponentInChildren<Pendra::WinConfettis>(true);
    ASSERT_NE(confettis, nullptr);
    EXPECT_TRUE(confettis->winConfetti->activeSelf());
    const engine::Transform& camera = Pendra::PDBehaviour::CAM->pdCamera->transform();
    EXPECT_LT(glm::distance(confettis->transform().position(), camera.position()), 1e-3f);
    // The confetti follows the map's result frame by frame, so one step after the change is enough
    // to turn it off.
    scene.game().map->didWin = false;
    scene.world().Step();
    EXPECT_FALSE(confettis->winConfetti->activeSelf());
}

TEST(LoseScreen, RetryGoesHomeWithTheRoundBackAtZero) {
    AroundGame scene(AroundGame::Options{false, 3});
    scene.FirstFrame();
    scene.WinMatch();
    // Set by hand to a round other than zero, so that the zero seen later can only come from the
    // loss.
    scene.game().round = 2;
    scene.game().SetState(States::Playing);
    scene.world().Step();
    scene.game().map->didWin = false;
    scene.game().SetState(States::WillFinish);
    scene.game().SetState(States::Finish);
    scene.world().Step();
    Pendra::MenuLose& lose = *scene.game().menuLose;
    ASSERT_TRUE(lose.gameObject().activeSelf());
    // The round is already back at zero while the lose screen is up; the retry button only has to
    // lead home.
    EXPECT_EQ(scene.game().round, 0);
    EXPECT_EQ(lose.tYouLose->text, "YOU LOSE");
    ASSERT_TRUE(scene.Tap(*lose.bRetry));
    EXPECT_EQ(scene.game().state(), States::Home);
    EXPECT_FALSE(lose.gameObject().activeSelf());
}

}  // namespace
