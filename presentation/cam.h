#pragma once
// The game's camera rig: fixed poses and the tweens between them that the
// match chains on.

#include <glm/glm.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace Pendra {

class Cam : public engine::ComponentT<Cam, PDBehaviour> {
public:
    // Duration of the look tweens.
    static constexpr float ANIM_SPEED = 0.5f;

    // The camera below the rig; the rig itself is moved as a whole.
    engine::Ref<engine::SceneObject> pdCamera;

    // The rig's place for the home screen and the start of play.
    glm::vec3 _tournamentPosition{0.0f, 43.0f, -67.0f};
    // The camera looking across the table at the challenger.
    glm::vec3 _lookPlayer{30.0f, 0.0f, 0.0f};
    // The board view: the camera's angles in the scene.
    glm::vec3 _defaultRot{0.0f};

    // Places the rig for the game's new state.
    virtual void GameStateChange();
    // Turns the camera toward the challenger.
    virtual engine::Tween LookCharacter();
    // Turns the camera down onto the board.
    virtual engine::Tween LookBoard();

    // The rig relies on another component having found the singletons.
    void Awake() override;

private:
    engine::SceneObject& Camera();
};

}  // namespace Pendra
