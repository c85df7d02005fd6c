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
    // table's origin, the player sits on its -z side. Set back far enough
    // that on a portrait screen the board view holds, between the top bar
    // and the question buttons, the challenger with its hat and card, its
    // board, and the whole player's board of six columns and four rows
    // centred 1.6 units toward the player (its near row falling included);
    // looking across at (30, 0, 0) the challenger's bubble stays clear of
    // the top bar and the challenger of the answer buttons.
    inline static const glm::vec3 SEAT_OFFSET{0.0f, 10.0f, -11.0f};
    // The camera's resting angles: looking down onto the player's board.
    inline static const glm::vec3 BOARD_VIEW{41.0f, 0.0f, 0.0f};
    static constexpr float FIELD_OF_VIEW = 60.0f;
    static constexpr const char* CAMERA_NAME = "Camera";

    engine::Ref<Cam> cam;
    engine::Ref<Controller> controller;
    engine::Ref<engine::SceneObject> camera;
};

// Builds the rig on `root` (an inactive root: the rig wakes with the scene).
CameraRig BuildCameraRig(engine::SceneObject& root);

}  // namespace Pendra
