// The game's scene in the program: the content folder with the game's
// factories, then the game booted in the order it relies on (settings store,
// services facade, game scene). The picture comes from the world's cameras
// and canvases.

#include <memory>

#include "app/game_languages.h"
#include "app/scene_hook.h"
#include "engine/data/resources.h"
#include "engine/data/settings_store.h"
#include "engine/data/sqlite_settings_store.h"
#include "engine/scene3d/mesh.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "core/game.h"
#include "scene/game_boot.h"
#include "services/i18n_manager.h"
#include "services/pd_manager.h"

namespace app {

SceneHooks BuildScene(engine::World& world, const AppContext& context) {
    auto resources = std::make_shared<engine::Resources>(context.contentRoot);
    engine::RegisterMeshLoader(*resources);
    Pendra::RegisterContentFactories(*resources);
    Pendra::AResourcesManager::SetDefaultResources(resources);

    // Without a profile store the game still plays; nothing is remembered,
    // and the player is told so.
    std::shared_ptr<engine::ISettingsStore> settings = context.settings;
    if (!settings) settings = engine::UnsavedSettingsStore("(no profile folder)");

    Pendra::GameUtils::ServicesSetup services;
    services.resources = resources;
    services.profileFolder = context.profileFolder;
    const Pendra::GameScene scene = Pendra::BootGame(world, settings, services);
    if (context.difficulty && scene.game) scene.game->difficulty = *context.difficulty;
    // --lang is the player's choice, made as in the settings panel: it wins over
    // the language the profile remembers, and is remembered in its turn.
    if (!context.options.lang.empty()) {
        if (Pendra::GameUtils::PDManager* facade = Pendra::GameUtils::PDManager::Get(); facade && facade->i18nManager) {
            facade->i18nManager->SetLanguage(GameLanguageCode(context.options.lang));
        }
    }
    return SceneHooks{};
}

}  // namespace app
