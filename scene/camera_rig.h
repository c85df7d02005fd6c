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
    // whole board of six columns and four rows centred 1.6 units toward the
    // player on a portrait screen; looking across at (30, 0, 0) the eye meets
    // the challenger seated 4.2 units beyond the table's middle.
    inline static const glm::vec3 SEAT_OFFSET{0.0f, 11.0f, -8.5f};
    // The camera's resting angles: looking down onto the player's board.
    inline static const glm::vec3 BOARD_VIEW{58.0f, 0.0f, 0.0f};
    static constexpr float FIELD_OF_VIEW = 60.0f;
    static constexpr const char* CAMERA_NAME = "Camera";

    engine::Ref<Cam> cam;
    engine::Ref<Controller> controller;
    engine::Ref<engine::SceneObject> camera;
};

// Builds the rig on `root` (an inactive root: the rig wakes with the scene).
CameraRig BuildCameraRig(engine::SceneObject& root);

}  // namespace Pendra
