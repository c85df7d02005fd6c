#include "progression/win_confettis.h"

#include "core/game.h"
#include "core/map.h"
#include "engine/particles/particle_system.h"
#include "presentation/cam.h"

namespace Pendra {

bool WinConfettis::WouldActNow() const {
    // Following the camera only shows; a burst starts with a won match.
    const bool won = GAME && GAME->map && GAME->map->didWin;
    return winConfetti && winConfetti->activeSelf() != won;
}

void WinConfettis::Update() {
    if (CAM && CAM->pdCamera) {
        const engine::Transform& camera = CAM->pdCamera->transform();
        transform().SetPosition(camera.position());
        transform().SetRotation(camera.rotation());
    }
    const bool won = GAME && GAME->map && GAME->map->didWin;
    if (!winConfetti || winConfetti->activeSelf() == won) return;
    winConfetti->SetActive(won);
    // Each won match gets its own burst.
    if (won) {
        for (engine::ParticleSystem* confetti : winConfetti->GetComponentsInChildren<engine::ParticleSystem>()) {
            confetti->Play();
        }
    }
}

}  // namespace Pendra
