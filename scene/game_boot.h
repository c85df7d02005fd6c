#pragma once
// Starts the game in a world, in the order the game relies on: the player's
// settings store for every progress store, then the services facade (which
// outlives the game scene), then the game scene itself.

#include <memory>

#include "engine/core/world.h"
#include "engine/data/settings_store.h"
#include "scene/game_scene.h"
#include "scene/services_scene.h"

namespace Pendra {

GameScene BootGame(engine::World& world, std::shared_ptr<engine::ISettingsStore> settings,
                   const GameUtils::ServicesSetup& services);

}  // namespace Pendra
