#include "scene/game_boot.h"

#include "progression/a_data_manager.h"

namespace Pendra {

GameScene BootGame(engine::World& world, std::shared_ptr<engine::ISettingsStore> settings,
                   const GameUtils::ServicesSetup& services) {
    ADataManager::SetSettingsStore(std::move(settings));
    GameUtils::PDBootstrapper::ExecutePDManager(world, services);
    return BuildGameScene(world);
}

}  // namespace Pendra
