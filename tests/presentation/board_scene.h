#pragma once
// A game scene for the presentation tests: the real game scene and services
// facade in a test world with its trace open, a cast of characters carrying
// their portraits, the key template, and boards of real trap tiles laid out as
// on a table.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/process_token.h"
#include "core/board.h"
#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/data/sprite.h"
#include "engine/scene3d/renderer.h"
#include "presentation/cam.h"
#include "presentation/trap.h"
#include "presentation/trap_tile.h"
#include "progression/daily_popup.h"
#include "progression/resources_manager.h"
#include "scene/key_template.h"
#include "scene/match_wiring.h"
#include "scene/services_scene.h"
#include "support/game_fixture.h"

namespace presentation_test {

inline std::filesystem::path ContentRoot() { return std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content"; }

class BoardScene {
public:
    // Board layout of a table as the tournament maps have it: six columns
    // and four rows, the player's board 1.6 units toward the player.
    static constexpr float COLUMN_SPACING = 1.15f;
    static constexpr float ROW_SPACING = 1.45f;
    static constexpr int COLUMNS = 6;
    inline static const glm::vec3 PLAYER_BOARD_POSITION{0.0f, 0.1f, -1.6f};

    explicit BoardScene(int castSize = 24) : resources_(SharedResources()) {
        world().world().trace().OpenMemory();
        Pendra::GameUtils::PDBootstrapper::ExecutePDManager(world().world(), {ServicesResources(), {}});
        fixture_.BuildGame();
        fixture_.Catalogue().key = Pendra::BuildKeyTemplate(world().world());
        fixture_.AddCast(castSize);
        for (int i = 0; i < castSize; ++i) GivePortrait(*fixture_.Catalogue().characters[static_cast<std::size_t>(i)], i);
        wood_ = resources_->Load<engine::Texture>("Textures/trap_wood");
        world().Step();  // the game's first frame: Home
        // The first start's daily popup is closed, as the player would.
        if (game().dailyPopup) game().dailyPopup->Hide();
        // A root of its own, so the boards stay up while the game object is
        // hidden; it carries its own channel of match events, where the
        // trace listens.
        mapObject_ = &world().Object("Map");
        Pendra::BuildMatchEvents(*mapObject_);
        map_ = &mapObject_->AddComponent<Pendra::Map>();
        game().map = engine::Ref<Pendra::Map>(map_);
        world().ClearLogs();
    }

    testing_support::TestWorld& world() { return fixture_.world(); }
    testing_support::GameFixture& fixture() { return fixture_; }
    Pendra::Game& game() { return *fixture_.scene().game; }
    Pendra::Cam& cam() { return *fixture_.scene().cam; }
    Pendra::Map& map() { return *map_; }
    engine::SceneObject& mapObject() { return *mapObject_; }
    const std::shared_ptr<engine::Resources>& resources() const { return resources_; }

    const engine::SceneObject& CharacterTemplate(int index) {
        return *fixture_.Catalogue().characters[static_cast<std::size_t>(index)];
    }

    // A board of `traps` tiles in rows of `columns` under `parent` (the map
    // when none), dealt with the cast in order; the first one is the secret.
    Pendra::Board& MakeBoard(int traps, int columns = COLUMNS, engine::SceneObject* parent = nullptr,
                             const std::string& name = "Board") {
        engine::SceneObject& object = (parent ? *parent : *mapObject_).CreateChild(name);
        Pendra::Board& board = object.AddComponent<Pendra::Board>();
        const int rows = (traps + columns - 1) / columns;
        Pendra::TrapTile::Look look;
        look.wood = wood_;
        for (int i = 0; i < traps; ++i) {
            engine::SceneObject& tile = object.CreateChild("Trap" + std::to_string(i));
            const int column = i % columns;
            const int row = i / columns;
            // Row 0 is the one nearest the player (-z).
            tile.transform().SetLocalPosition(
                {(static_cast<float>(column) - static_cast<float>(columns - 1) * 0.5f) * COLUMN_SPACING, 0.0f,
                 (static_cast<float>(row) - static_cast<float>(rows - 1) * 0.5f) * ROW_SPACING});
            Pendra::TrapTile::Build(tile, look);
        }
        Deal(board);
        return board;
    }

    // Deals the cast onto the board's traps in order, as a board's deal does.
    void Deal(Pendra::Board& board) {
        const auto traps = board.GetTraps();
        for (std::size_t i = 0; i < traps.size(); ++i) {
            traps[i]->AddCharacter(CharacterTemplate(static_cast<int>(i)));
            traps[i]->Reset();
            traps[i]->board = engine::Ref<Pendra::Board>(board);
        }
        if (!traps.empty()) board.characterAnswer = traps.front()->character;
    }

    // The trace events named `ev`.
    std::vector<nlohmann::ordered_json> Trace(const std::string& ev) {
        std::vector<nlohmann::ordered_json> out;
        for (auto& event : world().TraceEvents()) {
            if (event.at("ev") == ev) out.push_back(event);
        }
        return out;
    }

private:
    // One content folder for the whole program: pictures decode once.
    static std::shared_ptr<engine::Resources> SharedResources() {
        static const auto resources = std::make_shared<engine::Resources>(ContentRoot());
        return resources;
    }
    // A folder of this test program's own: ctest runs many of them at once,
    // and one rewriting a shared copy while another reads it gave a board a
    // half-written configuration.
    struct OwnFolder {
        std::filesystem::path path = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "presentation_test_content" /
                                     testing_support::ProcessToken();
        ~OwnFolder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    // The services read a folder with only what a board plays: the
    // configuration and the trapdoor's thud. The game's whole catalogue stays
    // out of it, so every test builds its scene quickly.
    static std::shared_ptr<engine::Resources> ServicesResources() {
        static const OwnFolder folder;
        static const auto resources = [] {
            namespace fs = std::filesystem;
            const fs::path& root = folder.path;
            fs::create_directories(root / "Sounds/Effects");
            fs::copy_file(ContentRoot() / "PDConfig.json", root / "PDConfig.json", fs::copy_options::overwrite_existing);
            fs::copy_file(ContentRoot() / "Sounds/Effects/trap-down.wav", root / "Sounds/Effects/trap-down.wav",
                          fs::copy_options::overwrite_existing);
            return std::make_shared<engine::Resources>(root);
        }();
        return resources;
    }

    void GivePortrait(engine::SceneObject& characterTemplate, int index) {
        auto sprite = resources_->Load<engine::Sprite>("Characters/Portraits/character" + std::to_string(index));
        auto& holder = characterTemplate.CreateChild("Portrait");
        holder.AddComponent<engine::SpriteRenderer>().sprite = sprite;
    }

    testing_support::GameFixture fixture_;
    std::shared_ptr<engine::Resources> resources_;
    engine::TexturePtr wood_;
    engine::SceneObject* mapObject_ = nullptr;
    Pendra::Map* map_ = nullptr;
};

// Colours compared channel by channel.
inline ::testing::AssertionResult SameColor(const glm::vec4& actual, const glm::vec4& expected, float tolerance = 0.02f) {
    for (int i = 0; i < 4; ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance) {
            return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                                 << ", " << actual.a << ") instead of (" << expected.r << ", "
                                                 << expected.g << ", " << expected.b << ", " << expected.a << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

// Angles compared modulo a full turn.
inline ::testing::AssertionResult SameAngles(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 0.05f) {
    for (int i = 0; i < 3; ++i) {
        float d = std::fmod(std::abs(actual[i] - expected[i]), 360.0f);
        if (d > 180.0f) d = 360.0f - d;
        if (d > tolerance) {
            return ::testing::AssertionFailure() << "angles (" << actual.x << ", " << actual.y << ", " << actual.z
                                                 << ") instead of (" << expected.x << ", " << expected.y << ", "
                                                 << expected.z << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

}  // namespace presentation_test
