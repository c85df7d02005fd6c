#include "progression/win_confettis.h"

#include "core/game.h"
#include "core/map.h"
#include "engine/particles/particle_system.h"
#include "presentation/cam.h"

namespace Pendra {

namespace {

bool MatchWon() { return PDBehaviour::GAME && PDBehaviour::GAME->map && PDBehaviour::GAME->map->didWin; }

}  // namespace

bool WinConfettis::WouldActNow() const {
    // Following the camera only shows; a burst starts with a won match.
    return winConfetti && winConfetti->activeSelf() != MatchWon();
}

void WinConfettis::Update() {
    if (CAM && CAM->pdCamera) {
        const engine::Transform& camera = CAM->pdCamera->transform();
        transform().SetPosition(camera.position());
        transform().SetRotation(camera.rotation());
    }
    const bool won = MatchWon();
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
