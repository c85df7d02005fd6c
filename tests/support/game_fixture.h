#pragma once
// Builds what the game core's tests play with: a test world with a fresh
// in-memory settings store, a catalogue with a cast of distinct characters and
// every question picture, boards of traps, and the game scene.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/character.h"
#include "core/match_events.h"
#include "engine/data/settings_store.h"
#include "progression/resources_manager.h"
#include "scene/game_scene.h"
#include "test_world.h"

namespace testing_support {

class GameFixture {
public:
    GameFixture();
    ~GameFixture();
    GameFixture(const GameFixture&) = delete;
    GameFixture& operator=(const GameFixture&) = delete;

    TestWorld& world() { return world_; }
    engine::MemorySettingsStore& store() { return *store_; }

    // The catalogue: the scene's when the game scene was built (build it
    // first), otherwise a root object of its own made on first use. It holds
    // every question picture name and a key template, so building attribute
    // lists logs nothing.
    Pendra::ResourcesManager& Catalogue();

    // A character template in the catalogue, unlocked by default; `setup`
    // fills its appearance.
    Pendra::Character& AddCharacterTemplate(const std::string& name,
                                            const std::function<void(Pendra::Character&)>& setup = {});
    // `count` characters "Cast0", "Cast1", ... whose 32 answers all differ.
    void AddCast(int count);
    // A character with the appearance of cast member `index`.
    static void CastAppearance(Pendra::Character& character, int index);

    // A board object under `parent` (when none, under a root "Match" object
    // that carries its own channel of match events with the trace listening)
    // with `traps` trap tiles, each with its trapdoor pivot.
    Pendra::Board& MakeBoard(int traps, engine::SceneObject* parent = nullptr, const std::string& name = "Board");
    // The channel of the "Match" root that boards without a parent go under.
    Pendra::MatchEvents& BoardEvents();
    // A map template in the catalogue with a player's board of `traps` traps.
    engine::SceneObject& AddMapTemplate(int traps, const std::string& name = "Map");

    // The game scene, built and awake (the game's first frame has not run).
    // Call it before anything that uses the catalogue.
    Pendra::GameScene& BuildGame();
    // The match alone, with no screen at all: the progress store, the
    // catalogue, the camera rig and the game object with its channel of match
    // events (the trace and the camera listening), built and awake. The game
    // has no screen to show, and says so in the log.
    Pendra::GameScene& BuildMatchOnly();
    Pendra::GameScene& scene() { return scene_; }

private:
    std::shared_ptr<engine::MemorySettingsStore> store_;
    TestWorld world_;
    engine::Ref<Pendra::ResourcesManager> catalogue_;
    engine::Ref<engine::SceneObject> boardRoot_;
    Pendra::GameScene scene_;
};

}  // namespace testing_support
