#pragma once
// The game's camera rig: fixed poses and the tweens between them that the
// match chains on. The rig is moved as a whole; the camera below it turns.

#include <functional>

#include <glm/glm.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Camera;
}

namespace Pendra {

class Cam : public engine::ComponentT<Cam, PDBehaviour> {
public:
    // Duration of the look tweens.
    static constexpr float ANIM_SPEED = 0.5f;
    // Duration of each swing of the nod or head-shake.
    static constexpr float ANIM_SPEED_YES = 0.25f;
    // How far each swing of the nod or head-shake turns, in degrees.
    static constexpr float SAY_YES_ANGLE = 5.0f;
    // The glide of the rig onto the player's table.
    static constexpr float TOURNAMENT_TIME = 1.0f;
    // The shake of a refused answer.
    static constexpr float LIE_SHAKE_TIME = 0.3f;
    static constexpr float LIE_SHAKE_STRENGTH = 0.3f;
    static constexpr int LIE_SHAKE_VIBRATO = 20;
    static constexpr float LIE_SHAKE_RANDOMNESS = 90.0f;

    // The game camera, a descendant of the rig.
    engine::Ref<engine::SceneObject> pdCamera;

    // The rig's place for the home screen and the start of play.
    glm::vec3 _tournamentPosition{0.0f, 43.0f, -67.0f};
    // The camera looking across the table at the challenger.
    glm::vec3 _lookPlayer{30.0f, 0.0f, 0.0f};
    // The board view: the camera's angles in the scene, read at creation.
    glm::vec3 _defaultRot{0.0f};

    // In Home and Playing, puts the rig at the tournament position at once.
    virtual void GameStateChange();
    // Turns the camera toward the challenger (back at the hall first in Home).
    virtual engine::Tween LookCharacter();
    // Turns the camera down onto the player's board.
    virtual engine::Tween LookBoard();
    // Glides the rig onto the player's table over one second.
    virtual engine::Tween Tournament();
    // Nods (yes) or shakes the camera's head (no), then runs `action`: 1.25 s
    // in all, starting and ending on the look at the challenger.
    virtual engine::Tween SayYes(bool isYes, std::function<void()> action);

    // Shakes the rig about where it rests (a refused answer). A shake that
    // comes while one still runs starts again from that rest, so shakes never
    // add up to move the rig away.
    void Shake(float duration, float strength, int vibrato, float randomness);

    // The camera component of pdCamera, or nullptr.
    engine::Camera* camera() const;

    // The rig relies on another component having found the singletons.
    void Awake() override;

private:
    engine::SceneObject& Camera() const;

    engine::Tween _shake;
    glm::vec3 _shakeRest{0.0f};
};

}  // namespace Pendra
