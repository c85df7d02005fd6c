#pragma once
// The camera rig as the scene sets it up: the rig object carrying `Cam` and
// the touch `Controller`, and below it the game camera (`pdCamera`) at the
// player's seat with the board view as its resting angles, and the hall's
// key light.

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Cam;
class Controller;

struct CameraRig {
    // The player's eye, relative to the rig: the rig stands on the player's
    // table's origin, the player sits on its -z side, high enough to see a
    // whole board of four columns and six rows centred 1 unit toward the
    // player on a portrait screen; looking across at (30, 0, 0) the eye meets
    // a challenger's head about 3 units up on the far side.
    inline static const glm::vec3 SEAT_OFFSET{0.0f, 7.9f, -5.85f};
    // The camera's resting angles: looking down onto the player's board.
    inline static const glm::vec3 BOARD_VIEW{62.0f, 0.0f, 0.0f};
    static constexpr float FIELD_OF_VIEW = 60.0f;
    static constexpr const char* CAMERA_NAME = "Camera";

    engine::Ref<Cam> cam;
    engine::Ref<Controller> controller;
    engine::Ref<engine::SceneObject> camera;
};

// Builds the rig on `root` (an inactive root: the rig wakes with the scene).
CameraRig BuildCameraRig(engine::SceneObject& root);

}  // namespace Pendra
