#include "presentation/cam.h"

#include "core/game.h"
#include "engine/core/engine.h"

namespace Pendra {

engine::SceneObject& Cam::Camera() const { return pdCamera ? *pdCamera : gameObject(); }

engine::Camera* Cam::camera() const { return nullptr; }

void Cam::Awake() {
    _defaultRot = Camera().transform().eulerAngles();
    Camera().transform().SetEulerAngles(_lookPlayer);
    GameStateChange();
}

void Cam::GameStateChange() {
    if (!GAME) return;
    const Game::States state = GAME->state();
    if (state == Game::States::Home || state == Game::States::Playing) {
        transform().SetPosition(_tournamentPosition);
    }
}

engine::Tween Cam::LookCharacter() {
    if (GAME && GAME->state() == Game::States::Home) GameStateChange();
    return Camera().transform().DORotate(_lookPlayer, ANIM_SPEED);
}

engine::Tween Cam::LookBoard() { return Camera().transform().DORotate(_defaultRot, ANIM_SPEED); }

engine::Tween Cam::Tournament() { return engine::Tween::Empty(TOURNAMENT_TIME).SetTarget(gameObject()); }

engine::Tween Cam::SayYes(bool isYes, std::function<void()> action) {
    (void)isYes;
    return engine::Tween::Empty(1.25f).SetTarget(gameObject()).OnComplete(std::move(action));
}

}  // namespace Pendra
