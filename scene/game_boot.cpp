#include "scene/game_boot.h"

#include "core/game.h"
#include "progression/resources_manager.h"
#include "scene/hall.h"
#include "services/a_data_manager.h"

namespace Pendra {

GameScene BootGame(engine::World& world, std::shared_ptr<engine::ISettingsStore> settings,
                   const GameUtils::ServicesSetup& services) {
    ADataManager::SetSettingsStore(std::move(settings));
    GameUtils::PDBootstrapper::ExecutePDManager(world, services);
    GameScene scene = BuildGameScene(world);
    if (scene.game && services.resources) scene.game->difficulty = DifficultyTable::Load(*services.resources);
    // The hall and the dressing of the catalogue's tables and challengers,
    // before the game's first frame builds the first map.
    if (scene.game && scene.resourcesManager) Hall::Dress(scene.game->gameObject(), *scene.resourcesManager);
    return scene;
}

}  // namespace Pendra
