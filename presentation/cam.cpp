/*
 * Places a camera rig and returns tweens that callers can chain. Two transforms are driven
 * separately: GameStateChange, Tournament and Shake move the rig, while the look and gesture
 * tweens turn the camera object below it. Shake keeps its tween and the rig's rest position as
 * shared state, so that the other movers can end a running shake before they set a position.
 */
#include "presentation/cam.h"

#include "core/game.h"
#include "core/map.h"
#include "core/table.h"
#include "engine/core/engine.h"
#include "engine/scene3d/camera.h"

namespace Pendra {

namespace {

const glm::vec3 NOD_FIRST{-1.0f, 0.0f, 0.0f};
const glm::vec3 NOD_SECOND{1.0f, 0.0f, 0.0f};
const glm::vec3 SHAKE_FIRST{0.0f, 1.0f, 0.0f};
const glm::vec3 SHAKE_SECOND{0.0f, -1.0f, 0.0f};

}  // namespace

// Without pdCamera the turns fall back to the rig's own object, so the look tweens still have
// something to act on.
engine::SceneObject& Cam::Camera() const { return pdCamera ? *pdCamera : gameObject(); }

engine::Camera* Cam::camera() const { return pdCamera ? pdCamera->GetComponent<engine::Camera>() : nullptr; }

void Cam::Awake() {
    if (!pdCamera) engine::Log::Error("Cam: " + gameObject().name + " has no pdCamera; the rig turns itself");
    // Must be read before the next line overwrites the angles; LookBoard turns back to this value.
    _defaultRot = Camera().transform().eulerAngles();
    Camera().transform().SetEulerAngles(_lookPlayer);
    GameStateChange();
}

void Cam::GameStateChange() {
    if (!GAME) return;
    const Game::States state = GAME->state();
    if (state == Game::States::Home || state == Game::States::Playing) {
        // A shake left running would go on writing the position and undo the placement below.
        _shake.Kill();
        transform().SetPosition(_tournamentPosition);
    }
}

engine::Tween Cam::LookCharacter() {
    if (GAME && GAME->state() == Game::States::Home) GameStateChange();
    return Camera().transform().DORotate(_lookPlayer, ANIM_SPEED);
}

engine::Tween Cam::LookBoard() { return Camera().transform().DORotate(_defaultRot, ANIM_SPEED); }

engine::Tween Cam::Tournament() {
    const engine::Ref<Table> table = GAME && GAME->map ? GAME->map->GetPlayerTable() : engine::Ref<Table>();
    if (!table) {
        // The match still goes on: its next step waits as long as the glide would.
        engine::Log::Error("Cam: the map has no player's table to glide to");
        return engine::Tween::Empty(TOURNAMENT_TIME).SetTarget(gameObject());
    }
    // The glide starts from where the rig stands, so a running shake is ended and its offset
    // removed first; otherwise two tweens would move the rig at once.
    if (_shake.IsActive()) {
        _shake.Kill();
        transform().SetPosition(_shakeRest);
    }
    return transform().DOMove(table->transform().position(), TOURNAMENT_TIME).SetEase(engine::Ease::InQuad);
}

engine::Tween Cam::SayYes(bool isYes, std::function<void()> action) {
    // With `_lookPlayer` at x = 30, a nod swings x to 25, 35 and 25 before returning to 30; a
    // head-shake swings y to 5, -5 and 5 before returning to 0.
    const glm::vec3 first = _lookPlayer + SAY_YES_ANGLE * (isYes ? NOD_FIRST : SHAKE_FIRST);
    const glm::vec3 second = _lookPlayer + SAY_YES_ANGLE * (isYes ? NOD_SECOND : SHAKE_SECOND);
    engine::Transform& head = Camera().transform();
    engine::Sequence gesture = engine::DOSequence();
    // The middle swing goes there and back: two legs, spelled out so the
    // sequence's timeline holds both.
    gesture.Append(head.DORotate(first, ANIM_SPEED_YES).SetEase(engine::Ease::Linear))
        .Append(head.DORotate(second, ANIM_SPEED_YES).SetEase(engine::Ease::Linear))
        .Append(head.DORotate(first, ANIM_SPEED_YES).SetEase(engine::Ease::Linear))
        .Append(head.DORotate(_lookPlayer, ANIM_SPEED));
    if (action) gesture.AppendCallback(std::move(action));
    gesture.SetTarget(Camera());
    return gesture;
}

void Cam::Shake(float duration, float strength, int vibrato, float randomness) {
    if (_shake.IsActive()) {
        _shake.Kill();
        transform().SetPosition(_shakeRest);
    } else {
        // Read only when no shake is running, since a position taken in mid-shake would already be
        // off the rest.
        _shakeRest = transform().position();
    }
    // The callback may run after the rig is gone, so it goes through a Ref.
    const engine::Ref<Cam> self(this);
    _shake = transform().DOShakePosition(duration, strength, vibrato, randomness, false, true).OnComplete([self] {
        if (self) self->transform().SetPosition(self->_shakeRest);
    });
}

}  // namespace Pendra
