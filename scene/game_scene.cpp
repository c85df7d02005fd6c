/*
 * Assembles the whole game scene in code under five inactive root objects and returns refs to its
 * main components. Components and screens are built first, then the match events, camera and focus
 * are joined to them through those refs. Only then are the roots switched on, one after another,
 * so no component wakes while its neighbours are half wired. A new root has to follow the same
 * path and take its place in the waking order.
 */
#include "scene/game_scene.h"

#include <vector>

#include "core/game.h"
#include "presentation/cam.h"
#include "progression/data_manager.h"
#include "progression/inventory.h"
#include "progression/resources_manager.h"
#include "interface/menu_game.h"
#include "interface/ui_rescue.h"
#include "progression/daily_popup.h"
#include "progression/menu_home.h"
#include "progression/menu_lose.h"
#include "progression/menu_money.h"
#include "progression/menu_win.h"
#include "progression/ui_keys.h"
#include "scene/camera_rig.h"
#include "scene/collection_screen.h"
#include "scene/focus_wiring.h"
#include "scene/key_template.h"
#include "scene/match_wiring.h"
#include "scene/screen_builders.h"
#include "scene/ui_match.h"

namespace Pendra {

namespace {

// A root that stays asleep until the whole scene is wired.
engine::SceneObject& SleepingRoot(engine::World& world, const char* name) {
    engine::SceneObject& root = world.CreateObject(name);
    root.SetActive(false);
    return root;
}

Game& BuildGameObject(engine::SceneObject& root) {
    Game& game = root.AddComponent<Game>();
    game.menuHome = engine::Ref<MenuHome>(BuildMenuHome(root));
    game.menuGame = engine::Ref<MenuGame>(BuildMenuGame(root));
    game.menuWin = engine::Ref<MenuWin>(BuildMenuWin(root));
    game.menuLose = engine::Ref<MenuLose>(BuildMenuLose(root));
    game.menuMoney = engine::Ref<MenuMoney>(BuildMenuMoney(root));
    game.dailyPopup = engine::Ref<DailyPopup>(BuildDailyPopup(root));
    game.uikeys = engine::Ref<UIKeys>(BuildUIKeys(root));
    // Needs both the match screen and the keys screen built, so it comes after them. The rescue
    // panel is listed among the objects that cover the key indicator.
    if (game.menuGame && game.menuGame->rescue) {
        game.uikeys->indicatorCoveredBy.emplace_back(game.menuGame->rescue->gameObject());
    }
    game.trash = engine::Ref<engine::SceneObject>(root.CreateChild("Trash"));
    return game;
}

}  // namespace

GameScene BuildGameScene(engine::World& world) {
    // The services facade is built before this scene by its own builder and
    // outlives it; nothing here depends on it being present.
    engine::SceneObject& dataRoot = SleepingRoot(world, "DataManager");
    engine::SceneObject& catalogueRoot = SleepingRoot(world, "ResourcesManager");
    engine::SceneObject& inventoryRoot = SleepingRoot(world, "Inventory");
    engine::SceneObject& camRoot = SleepingRoot(world, "CameraRig");
    engine::SceneObject& gameRoot = SleepingRoot(world, "Game");

    GameScene scene;
    scene.dataManager = engine::Ref<DataManager>(dataRoot.AddComponent<DataManager>());
    scene.resourcesManager = engine::Ref<ResourcesManager>(catalogueRoot.AddComponent<ResourcesManager>());
    // The key is a template kept by the catalogue, not an object standing in the scene.
    scene.resourcesManager->key = BuildKeyTemplate(world);
    scene.inventory = engine::Ref<Inventory>(BuildCollectionScreen(inventoryRoot, SceneResources(inventoryRoot)));
    scene.cam = BuildCameraRig(camRoot).cam;
    scene.game = engine::Ref<Game>(BuildGameObject(gameRoot));
    MatchEvents& events = BuildMatchEvents(gameRoot);
    if (MenuGame* hud = scene.game->menuGame.get()) WireMatchScreen(events, *hud);
    if (Cam* cam = scene.cam.get()) WireMatchCamera(events, *cam);
    // Runs after the inventory, game and match wiring, because WireFocus reads the refs in `scene`
    // and skips those that are empty.
    WireFocus(scene, &BuildQuitPrompt(gameRoot));

    // The stores wake first and find the singletons; the camera relies on
    // that, and the game wakes last, once everything it sets up exists.
    for (engine::SceneObject* root : {&dataRoot, &catalogueRoot, &inventoryRoot, &camRoot, &gameRoot}) {
        root->SetActive(true);
    }
    // The roots are already awake here, so whatever a caller sets on the result, as BootGame does
    // with the difficulty, arrives after the waking.
    return scene;
}

}  // namespace Pendra
