#pragma once
// The base of every game component: the five scene singletons, found once by
// whichever game component is created first, and the delayed callback that
// every chain of game steps is made of.

#include <functional>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Game;
class Inventory;
class ResourcesManager;
class DataManager;
class Cam;

namespace GameUtils {
class PDManager;
}

class PDBehaviour : public engine::Behaviour {
public:
    // Filled by the singleton search, never cleared by the game.
    inline static engine::Ref<Game> GAME;
    inline static engine::Ref<Inventory> INVENTORY;
    inline static engine::Ref<ResourcesManager> RESOURCESMANAGER;
    inline static engine::Ref<DataManager> DATAMANAGER;
    inline static engine::Ref<Cam> CAM;

    bool isQuitting = false;

    engine::Ref<Game> game() const { return GAME; }
    engine::Ref<Inventory> inventory() const { return INVENTORY; }
    engine::Ref<ResourcesManager> resourcesManager() const { return RESOURCESMANAGER; }
    engine::Ref<DataManager> dataManager() const { return DATAMANAGER; }
    engine::Ref<Cam> cam() const { return CAM; }
    // The services facade; nullptr before it exists.
    GameUtils::PDManager* pdManager() const;

    // True when all five singletons refer to live components.
    static bool IsInit();

    // Runs `lambda` once after `delay` seconds of game time. It is owned by this
    // component: if this object is deactivated or destroyed first, it never runs,
    // so a map's pending steps die with the map.
    void InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme = false);

    // The creation step: finds the singletons. Subclasses that override it run
    // this first (the camera excepted, which relies on another component).
    void Awake() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
    // A destruction that is not caused by the application quitting.
    virtual void OnDestroyNotQuitting() {}

protected:
    // Searches the roots of this object's scene for the five singletons.
    void FindSingletons() const;
};

}  // namespace Pendra
