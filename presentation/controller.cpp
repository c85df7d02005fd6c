#include "presentation/controller.h"

#include "core/character.h"
#include "core/game.h"
#include "core/game_services.h"
#include "core/map.h"
#include "engine/core/engine.h"
#include "engine/input/pan_gesture.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/physics.h"
#include "presentation/cam.h"
#include "presentation/trap.h"
#include "progression/inventory.h"
#include "progression/inventory_controller.h"

namespace Pendra {

void Controller::Awake() {
    PDBehaviour::Awake();
    InitPan();
}

void Controller::InitPan() {
    engine::PanGesture* pan = engine::PanGesture::Shared();
    if (!pan) {
        engine::Log::Error("Controller: no world to take touches from");
        return;
    }
    // The gesture starts at the first touch, so a tap is a gesture too.
    pan->movementThreshold = 0.0f;
    pan->Subscribe(engine::Ref<engine::Object>(this), [this](const engine::PanGesture& gesture) {
        OnPanStateUpdated(gesture);
    });
}

void Controller::OnPanStateUpdated(const engine::PanGesture& gesture) {
    if (!GAME) return;
    if (!GAME->gameObject().activeInHierarchy()) {
        // While the game is hidden the collection slides under the finger.
        if (INVENTORY && INVENTORY->inventoryController) INVENTORY->inventoryController->GestureManager(gesture);
        return;
    }
    if (GAME->state() != Game::States::Playing) return;
    if (gesture.state() != engine::PanGesture::State::Ended) return;
    if (GameServices::IsFullScreenAdShowing()) return;
    // A drag counts like a tap where the finger is lifted.
    Character* character = CharacterUnder(gesture.focusPosition());
    if (character && !character->isDying) OnCharacterClick(*character);
}

Character* Controller::CharacterUnder(const glm::vec2& screenPoint) {
    const engine::Camera* eye = CAM ? CAM->camera() : nullptr;
    if (!eye) {
        engine::Log::Error("Controller: the camera rig has no camera to cast touches from");
        return nullptr;
    }
    // No trap layer yet means no board has been built: nothing to hit.
    const int layer = engine::LayerMask::NameToLayer(Trap::LAYER_NAME);
    if (layer < 0) return nullptr;
    const int traps = 1 << layer;
    const std::optional<engine::RaycastHit> hit =
        engine::Physics::Raycast(eye->ScreenPointToRay(screenPoint), engine::Physics::INFINITY_DISTANCE, traps);
    if (!hit || !hit->collider) return nullptr;
    engine::SceneObject* trap = hit->collider->gameObject().parent();
    return trap ? trap->GetComponentInChildren<Character>() : nullptr;
}

void Controller::OnCharacterClick(Character& character) {
    if (!GAME || !GAME->map) return;
    Map& map = *GAME->map;
    // The match itself refuses a card of another board or a move out of turn.
    map.CharacterSelected(character);
}

}  // namespace Pendra
