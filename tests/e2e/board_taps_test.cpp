// Taps anywhere on the shipped hall while the player chooses: only a standing
// card of the player's own board names anything. Both boards of the player's
// table show the same characters in the same places, and a good part of the
// board view is the challenger's board beyond the player's.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "core/board.h"
#include "core/challenger.h"
#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/data/resources.h"
#include "engine/scene3d/mesh.h"
#include "engine/ui/screen.h"
#include "presentation/cam.h"
#include "presentation/controller.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "scene/game_boot.h"
#include "support/test_world.h"
#include "support/ui_input.h"
#include "support/game_resources.h"

namespace {

using namespace Pendra;

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;
// Screen points tried across the board view, in pixels.
constexpr int GRID_STEP = 30;

class BoardTaps : public ::testing::Test {
protected:
    void SetUp() override {
        screen_ = std::make_unique<engine::ScreenSizeScope>(engine::ScreenSize{WIDTH, HEIGHT});
        const std::filesystem::path content = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
        engine::Random::SetSeed(5);
        resources_ = testing_support::DefaultGameResources(content);
        GameUtils::ServicesSetup services;
        services.resources = resources_;
        scene_ = BootGame(world_.world(), std::make_shared<engine::MemorySettingsStore>(), services);
        ASSERT_TRUE(scene_.game);
        world_.Step();
        ASSERT_TRUE(scene_.game->map);
        if (scene_.game->dailyPopup) scene_.game->dailyPopup->gameObject().SetActive(false);
        scene_.game->SetState(Game::States::Playing);
        for (int i = 0; i < 300 && map().state() != Map::States::Answering; ++i) world_.Step();
        ASSERT_EQ(map().state(), Map::States::Answering);
        world_.StepSeconds(Cam::ANIM_SPEED + 0.1f);
    }
    void TearDown() override { AResourcesManager::SetDefaultResources(nullptr); }

    Map& map() { return *scene_.game->map; }
    bool OnPlayersBoard(const Character& c) {
        for (const auto& standing : map().boardPlayer->GetCharacters()) {
            if (standing.get() == &c) return true;
        }
        return false;
    }
    std::size_t Guesses() {
        std::size_t n = 0;
        for (const auto& event : world_.TraceEvents()) n += event.value("ev", "") == "guess";
        return n;
    }

    TestWorld world_;
    std::unique_ptr<engine::ScreenSizeScope> screen_;
    std::shared_ptr<engine::Resources> resources_;
    GameScene scene_;
};

TEST_F(BoardTaps, OnlyAStandingCardOfThePlayersOwnBoardIsNamed) {
    std::vector<glm::vec2> elsewhere;
    std::optional<glm::vec2> own;
    for (int y = GRID_STEP / 2; y < HEIGHT; y += GRID_STEP) {
        for (int x = GRID_STEP / 2; x < WIDTH; x += GRID_STEP) {
            const glm::vec2 point{static_cast<float>(x), static_cast<float>(y)};
            const Character* hit = Controller::CharacterUnder(point);
            if (!hit) continue;
            if (OnPlayersBoard(*hit)) {
                if (!own) own = point;
            } else {
                elsewhere.push_back(point);
            }
        }
    }
    ASSERT_FALSE(elsewhere.empty()) << "the board view shows no card of another board";
    ASSERT_TRUE(own);
    // A few taps across the far board: none names anything or spends a choice.
    const std::size_t stride = std::max<std::size_t>(1, elsewhere.size() / 8);
    for (std::size_t i = 0; i < elsewhere.size(); i += stride) {
        testing_support::TapAt(world_, elsewhere[i]);
        world_.Step();
        ASSERT_EQ(Guesses(), 0u) << "tap at " << elsewhere[i].x << "," << elsewhere[i].y;
        ASSERT_EQ(map().state(), Map::States::Answering);
    }
    EXPECT_EQ(map().numberOfChoices, Map::START_CHOICES);
    testing_support::TapAt(world_, *own);
    EXPECT_EQ(Guesses(), 1u);
    EXPECT_EQ(map().state(), Map::States::Showing);
}

// The rule holds in the match itself, whoever calls it.
TEST_F(BoardTaps, TheMatchRefusesACardOfTheChallengersBoardOrAFallenOne) {
    Board& far = *map().challenger->boardChallenger;
    map().CharacterSelected(*far.GetCharacters().front());
    EXPECT_EQ(map().state(), Map::States::Answering);
    Character& fallen = *map().boardPlayer->GetCharacters().front();
    fallen.isDying = true;
    map().CharacterSelected(fallen);
    EXPECT_EQ(map().state(), Map::States::Answering);
    EXPECT_EQ(Guesses(), 0u);
}

}  // namespace
