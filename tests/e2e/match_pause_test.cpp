// Start on the pad in the middle of a match: the settings open over it and the
// match stands still until they close, whichever way they are closed. While
// they are open, nothing of the match takes a key or a pad button.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/map.h"
#include "e2e/booted_game.h"
#include "interface/menu_game.h"
#include "services/pd_manager.h"
#include "services/setting_manager.h"
#include "support/ui_input.h"

namespace {

using namespace Pendra;
using engine::PadButton;
using e2e_test::BootedGame;

// One parameter of the suite: `name` also ends the test's name, so it must be unique among the
// ways and hold only letters, digits or underscores.
struct CloseWay {
    std::string name;
    std::function<void(BootedGame&, GameUtils::SettingManager&)> close;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it a
// failure would show the struct as raw bytes.
void PrintTo(const CloseWay& way, std::ostream* out) { *out << way.name; }

class MatchPause : public ::testing::TestWithParam<CloseWay> {
protected:
    // Brings every test to the same start: the match playing, the player to move, the settings
    // found and a pad plugged in. A failed ASSERT here makes GoogleTest skip the test body, so the
    // body can use `settings_` without a null check.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(booted_.Boot(5, error)) << error;
        booted_.FirstFrame();
        game().SetState(Game::States::Playing);
        ASSERT_TRUE(game().map);
        // The wait is capped at 600 steps so that a match that never reaches the player's move
        // fails at the assert below instead of hanging.
        for (int i = 0; i < 600 && !map().IsPlayersMove(); ++i) booted_.world().Step();
        ASSERT_TRUE(map().IsPlayersMove());
        booted_.world().StepSeconds(1.0f);
        const GameUtils::PDManager* facade = GameUtils::PDManager::Get();
        settings_ = facade ? facade->settingManager.get() : nullptr;
        ASSERT_NE(settings_, nullptr);
        booted_.PlugPad();
    }

    Game& game() { return booted_.game(); }
    Map& map() { return *game().map; }
    // Counts over the whole trace since boot, so the 0 and the later 1 in the test are totals, not
    // differences.
    int PlayerAsks() {
        int asks = 0;
        for (const auto& event : booted_.world().TraceEvents()) {
            asks += event.value("ev", "") == "ask" && event.value("side", "") == "player";
        }
        return asks;
    }

    BootedGame booted_;
    // Borrowed from the facade's `settingManager`; the fixture never deletes it.
    GameUtils::SettingManager* settings_ = nullptr;
};

TEST_P(MatchPause, StartOpensTheSettingsOverAStillMatchUntilTheyClose) {
    booted_.Pad(PadButton::DPadDown);  // the focus shows on the questions
    booted_.Pad(PadButton::Start);
    ASSERT_TRUE(settings_->isShown()) << "Start opens the settings in the match";
    EXPECT_EQ(booted_.world()->clock().timeScale(), 0.0f);
    EXPECT_EQ(booted_.Focused(), settings_->bSoundEffect.get()) << booted_.FocusedName();

    // Still: no game time goes by, and neither the keys nor the pad reach the questions under the panel.
    const double before = booted_.world()->clock().timeExact();
    const Map::States state = map().state();
    // "1" is pressed again after the closing and must then ask a question, which shows that the
    // silence here comes from the open panel and not from a dead key.
    for (const char* key : {"1", "2", "Y"}) booted_.Key(key);
    booted_.world().StepSeconds(3.0f);
    EXPECT_EQ(booted_.world()->clock().timeExact(), before);
    EXPECT_EQ(map().state(), state);
    EXPECT_EQ(PlayerAsks(), 0);

    GetParam().close(booted_, *settings_);
    // Game time has to run again within these steps, or the clock check below would still find
    // `before`.
    booted_.world().Step(2);
    ASSERT_FALSE(settings_->isShown());
    EXPECT_EQ(booted_.world()->clock().timeScale(), 1.0f);
    EXPECT_GT(booted_.world()->clock().timeExact(), before);
    EXPECT_EQ(game().state(), Game::States::Playing) << "closing the settings keeps the match going";
    booted_.Key("1");
    booted_.world().StepSeconds(0.5f);
    EXPECT_EQ(PlayerAsks(), 1) << "the questions take the keys again";
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MatchPause,
    ::testing::Values(CloseWay{"PadB", [](BootedGame& g, GameUtils::SettingManager&) { g.Pad(PadButton::B); }},
                      CloseWay{"StartAgain", [](BootedGame& g, GameUtils::SettingManager&) { g.Pad(PadButton::Start); }},
                      CloseWay{"Escape", [](BootedGame& g, GameUtils::SettingManager&) { g.Key("Escape"); }},
                      CloseWay{"TapOnClose",
                               [](BootedGame& g, GameUtils::SettingManager& settings) {
                                   // A failed ASSERT leaves only this lambda; the test body goes
                                   // on and stops at its own check that the settings are hidden.
                                   ASSERT_TRUE(testing_support::TapButton(g.world(), *settings.bClose));
                               }}),
    [](const ::testing::TestParamInfo<CloseWay>& info) { return info.param.name; });

}  // namespace
