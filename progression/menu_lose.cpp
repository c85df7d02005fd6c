/*
 * Wires the lose screen's retry button: a press asks for an interstitial, and the ad call's
 * callback sends the game to its Home state.
 */
#include "progression/menu_lose.h"

#include "core/game.h"
#include "core/game_services.h"
#include "core/utils.h"
#include "services/ads_calls.h"

namespace Pendra {

void MenuLose::Awake() {
    PDBehaviour::Awake();
    if (tYouLose) tYouLose->text = Utils::ToUpperText(GameServices::GetString(TITLE_KEY));
    const engine::Ref<MenuLose> self(this);
    if (bRetry) bRetry->onClick.AddListener([self] {
        if (self) self->Retry();
    });
}

void MenuLose::Retry() {
    // GAME is tested when the callback runs, not at the press, because the game may be gone by
    // then.
    AdsCalls::ShowInterstitial([] {
        if (GAME) GAME->SetState(Game::States::Home);
    });
}

void MenuLose::Display() { Utils::SetScreenShown(*this, "MenuLose", true); }

void MenuLose::Hide() { Utils::SetScreenShown(*this, "MenuLose", false); }

}  // namespace Pendra
