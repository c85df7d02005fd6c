#include "progression/win_confettis.h"

#include "core/game.h"
#include "core/map.h"
#include "presentation/cam.h"

namespace Pendra {

void WinConfettis::Update() {
    if (CAM && CAM->pdCamera) {
        const engine::Transform& camera = CAM->pdCamera->transform();
        transform().SetPosition(camera.position());
        transform().SetRotation(camera.rotation());
    }
    const bool won = GAME && GAME->map && GAME->map->didWin;
    if (winConfetti && winConfetti->activeSelf() != won) winConfetti->SetActive(won);
}

}  // namespace Pendra
