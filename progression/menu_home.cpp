/*
 * Runs the home screen's buttons, tournament gauge and map lock. Start wires the clicks; Update
 * then moves the gauge toward the stored progress and shows either the play button or the lock,
 * depending on the unlocked maps. WouldActNow makes the same map comparison without changing
 * anything. Display starts the play button's pulse, which StopTween ends.
 */
#include "progression/menu_home.h"

#include <cmath>
#include <optional>

#include "core/game.h"
#include "core/utils.h"
#include "engine/core/engine.h"
#include "progression/data_manager.h"
#include "progression/inventory.h"
#include "services/ads_calls.h"
#include "services/pd_manager.h"
#include "services/setting_manager.h"

namespace Pendra {

namespace {

// Whether the current map may be played; none before the game is up.
std::optional<bool> PlayUnlocked() {
    // No answer is different from "locked": Update then leaves the button and the lock as they
    // are, and WouldActNow reports false.
    if (!PDBehaviour::DATAMANAGER || !PDBehaviour::GAME) return std::nullopt;
    // With a stored map number of 2, the game's map 2 may be played and map 3 is locked.
    return PDBehaviour::DATAMANAGER->GetNumMap() >= PDBehaviour::GAME->numMap;
}

}  // namespace

void MenuHome::Start() {
    const engine::Ref<MenuHome> self(this);
    if (bSetting) bSetting->onClick.AddListener([self] {
        if (self) self->OpenSettings();
    });
    if (bInventory) bInventory->onClick.AddListener([self] {
        if (self) self->OpenInventory();
    });
    if (bPlay) bPlay->onClick.AddListener([self] {
        if (self) self->Play();
    });
    // Starting empty lets the gauge climb to the stored progress in Update.
    if (iTournamentGreen) iTournamentGreen->fillAmount = 0.0f;
}

void MenuHome::OpenSettings() const {
    GameUtils::PDManager* pd = GameUtils::PDManager::Get();
    if (pd && pd->settingManager) {
        pd->settingManager->Show();
        return;
    }
    engine::Log::Error("MenuHome: no settings panel to open");
}

void MenuHome::OpenInventory() const {
    if (!INVENTORY) {
        engine::Log::Error("MenuHome: no collection to open");
        return;
    }
    // The game's object stays off while the collection is up; MenuInventory::Back switches it on
    // again.
    if (GAME) GAME->gameObject().SetActive(false);
    INVENTORY->gameObject().SetActive(true);
}

void MenuHome::Play() const {
    AdsCalls::ShowInterstitial([] {
        // The state changes in the callback, not right after the click, so the game is tested
        // again at that moment.
        if (GAME) GAME->SetState(Game::States::Playing);
    });
}

bool MenuHome::WouldActNow() const {
    // The gauge only shows; the play button and the lock follow the unlocked maps.
    const std::optional<bool> unlocked = PlayUnlocked();
    if (!unlocked) return false;
    // The two tests are opposites because the button should be active when the map is unlocked and
    // the lock when it is not.
    return (bPlay && bPlay->gameObject().activeSelf() != *unlocked) ||
           (iLock && iLock->gameObject().activeSelf() == *unlocked);
}

void MenuHome::Update() {
    if (iTournamentGreen && DATAMANAGER) {
        const float stored = DATAMANAGER->GetTournamentUnlockPercentage();
        const float step = GAUGE_SPEED * engine::Time().deltaTime();
        const float shown = iTournamentGreen->fillAmount;
        // Within one step of the goal the gauge takes the stored value exactly, or it would swing
        // around it. At 0.02 s a frame the step is 0.005, so going from 0 to 1/3 takes about 1.3
        // s.
        iTournamentGreen->fillAmount =
            std::abs(stored - shown) <= step ? stored : shown + (stored > shown ? step : -step);
    }
    if (const std::optional<bool> unlocked = PlayUnlocked()) {
        if (bPlay) bPlay->gameObject().SetActive(*unlocked);
        if (iLock) iLock->gameObject().SetActive(!*unlocked);
    }
}

void MenuHome::Display() {
    Utils::SetScreenShown(*this, "MenuHome", true);
    // Ends an earlier pulse first, so showing the screen twice does not leave two loops on one
    // button and the new one starts from scale 1.
    StopTween();
    if (bPlay) bPlay->transform().DOScale(PLAY_PULSE_SCALE, PLAY_PULSE_TIME).SetLoops(-1, engine::LoopType::Yoyo);
}

void MenuHome::StopTween() {
    if (!bPlay) return;
    engine::DOTween::Kill(bPlay->gameObject(), true);
    // Set after the kill, so that a running pulse cannot overwrite it.
    bPlay->transform().SetLocalScale(glm::vec3(1.0f));
}

void MenuHome::Hide() { Utils::SetScreenShown(*this, "MenuHome", false); }

}  // namespace Pendra
