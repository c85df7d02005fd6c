/*
 * Fills the five shared singleton references by walking the scene's roots, which Awake starts for
 * each component until all five are set. It also forwards delayed callbacks and tells an ordinary
 * destruction from one during quitting.
 */
#include "core/pd_behaviour.h"

#include "core/game.h"
#include "engine/core/world.h"
#include "presentation/cam.h"
#include "progression/data_manager.h"
#include "progression/inventory.h"
#include "progression/resources_manager.h"

namespace Pendra {

namespace {

template <class T>
void FillIfEmpty(engine::Ref<T>& singleton, const engine::SceneObject& root) {
    // The first root that holds the component wins, since later roots cannot replace a reference
    // that is already set.
    if (singleton) return;
    singleton = engine::Ref<T>(root.GetComponentInChildren<T>(true));
}

}  // namespace

bool PDBehaviour::IsInit() {
    return GAME && RESOURCESMANAGER && DATAMANAGER && CAM && INVENTORY;
}

void PDBehaviour::FindSingletons() const {
    if (IsInit()) return;
    for (const engine::SceneObject* root : gameObject().world().SceneRoots()) {
        if (!root) continue;
        FillIfEmpty(GAME, *root);
        FillIfEmpty(INVENTORY, *root);
        FillIfEmpty(RESOURCESMANAGER, *root);
        FillIfEmpty(DATAMANAGER, *root);
        FillIfEmpty(CAM, *root);
        if (IsInit()) return;
    }
}

void PDBehaviour::InvokeCallback(float delay, std::function<void()> lambda, bool unscaleTIme) {
    InvokeAfter(delay, std::move(lambda), unscaleTIme);
}

void PDBehaviour::Awake() { FindSingletons(); }

void PDBehaviour::OnApplicationQuit() { isQuitting = true; }

// The flag belongs to this component, so OnApplicationQuit must have reached it before OnDestroy
// for the hook to be skipped.
void PDBehaviour::OnDestroy() {
    if (!isQuitting) OnDestroyNotQuitting();
}

}  // namespace Pendra
