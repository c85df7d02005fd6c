#include "presentation/cam.h"

#include "core/game.h"

namespace Pendra {

engine::SceneObject& Cam::Camera() { return pdCamera ? *pdCamera : gameObject(); }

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

}  // namespace Pendra
