#pragma once
// Builds the game scene the game starts from: the game object with its
// screens, the trash container and the channel of match events, the camera
// rig, the collection, the catalogue and the progress store, each a root
// object so that the first game component to wake finds all five singletons.
// The screens, the camera and the trace listen to the match.

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace Pendra {

class Cam;
class DataManager;
class Game;
class Inventory;
class ResourcesManager;

struct GameScene {
    engine::Ref<Game> game;
    engine::Ref<Cam> cam;
    engine::Ref<Inventory> inventory;
    engine::Ref<ResourcesManager> resourcesManager;
    engine::Ref<DataManager> dataManager;
};

// Builds the scene into `world` and wakes it: the objects are wired while
// inactive, then activated with the game last, so every component sees a
// complete scene when it is created.
GameScene BuildGameScene(engine::World& world);

}  // namespace Pendra
