#pragma once
// The whole game scene for the screens around a match: the game fixture's
// cast and map, optionally the services facade with an instant ad network,
// and small helpers to read the trace and the coins.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/map.h"
#include "progression/daily_popup.h"
#include "progression/data_manager.h"
#include "progression/ui_keys.h"
#include "progression/ui_keys_data_manager.h"
#include "support/game_fixture.h"
#include "support/ui_input.h"
#include "tests/interface/hud_fixture.h"

namespace around_test {

using Pendra::Game;
using Pendra::PDBehaviour;

inline std::vector<nlohmann::ordered_json> Events(const TestWorld& world, const std::string& ev) {
    return interface_test::Events(world, ev);
}

// Times `name` was asked of the sound service: played, or refused because
// the test's content folder has no clip for it.
inline int SoundRequests(const TestWorld& world, const std::string& name) {
    int count = 0;
    for (const auto& event : world.TraceEvents()) {
        if (event.value("ev", "") == "sound" && event.value("name", "") == name) ++count;
    }
    for (const auto& line : world.logs()) {
        if (line.text == "[SOUNDMANAGER] EFFECT NOT FOUND " + name) ++count;
    }
    return count;
}

class AroundGame {
public:
    struct Options {
        bool withAds = false;
        // Rounds of the map after the first: 0 makes round 0 the final.
        int furtherRounds = 0;
    };

    AroundGame() : AroundGame(Options{}) {}
    explicit AroundGame(Options options) {
        if (options.withAds) {
            ads_ = std::make_unique<interface_test::AdsNetwork>(fixture_.world().world());
            fixture_.world().StepSeconds(0.5f);  // the ad formats load
        }
        fixture_.BuildGame();
        fixture_.AddCast(12);
        engine::SceneObject& map = fixture_.AddMapTemplate(6, "Map0");
        for (int r = 0; r <= options.furtherRounds; ++r) map.CreateChild("Tables" + std::to_string(r));
        fixture_.AddMapTemplate(6, "Map1");
        game_ = PDBehaviour::GAME.get();
    }

    TestWorld& world() { return fixture_.world(); }
    testing_support::GameFixture& fixture() { return fixture_; }
    Game& game() { return *game_; }
    Pendra::DataManager& data() { return *PDBehaviour::DATAMANAGER; }
    Pendra::UIKeys& keys() { return *game_->uikeys; }
    Pendra::UIKeysDataManager& keyStore() { return *keys().keyDataManger; }
    interface_test::AdsNetwork& ads() { return *ads_; }

    // The game's first frame: it enters Home. A daily popup that comes up on
    // the first start is closed, as the player would.
    void FirstFrame() {
        world().Step();
        if (game_->dailyPopup && game_->dailyPopup->isDisplayed) game_->dailyPopup->Hide();
    }

    // A won match on the map now in play: Finish shows the win screen.
    void WinMatch() {
        game_->SetState(Game::States::Playing);
        world().Step();
        ASSERT_TRUE(game_->map);
        game_->map->didWin = true;
        game_->SetState(Game::States::WillFinish);
        game_->SetState(Game::States::Finish);
        world().Step();
    }

    bool Tap(const engine::ui::Button& button) { return testing_support::TapButton(world(), button); }

private:
    testing_support::GameFixture fixture_;
    std::unique_ptr<interface_test::AdsNetwork> ads_;
    Game* game_ = nullptr;
};

}  // namespace around_test
