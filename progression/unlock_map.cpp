/*
 * Keeps the stored unlock share and the share on screen apart: AddFill and ShowTournament write
 * the store at once, and Update walks the image towards it. Reaching 1 starts the pulse and the
 * reward effect; Take then moves to the next map and empties the gauge.
 */
#include "progression/unlock_map.h"

#include <algorithm>
#include <cmath>

#include "core/game.h"
#include "engine/core/engine.h"
#include "progression/data_manager.h"

namespace Pendra {

void UnlockMap::Awake() {
    PDBehaviour::Awake();
    if (fxReward) fxReward->SetActive(false);
    if (iFill) iFill->fillAmount = StoredFill();
}

float UnlockMap::StoredFill() const { return DATAMANAGER ? DATAMANAGER->GetUnlockMapFill() : 0.0f; }

void UnlockMap::Update() {
    const float stored = StoredFill();
    if (iFill) {
        const float step = FILL_SPEED * engine::Time().deltaTime();
        const float shown = iFill->fillAmount;
        // Snapping within one step stops the fill from swinging around its target. A 0.1 second
        // frame gives a step of 0.02, so 0.49 lands exactly on 0.5.
        iFill->fillAmount = std::abs(stored - shown) <= step ? stored : shown + (stored > shown ? step : -step);
    }
    if (tFill && iFill) {
        tFill->text = std::to_string(static_cast<int>(std::floor(iFill->fillAmount * 100.0f))) + "%";
    }
}

void UnlockMap::Take() {
    if (!DATAMANAGER || StoredFill() < 1.0f) return;
    DATAMANAGER->NextNumMap();
    DATAMANAGER->SetUnlockMapFill(0.0f);
    if (iFill) iFill->fillAmount = 0.0f;
    if (GAME) GAME->numMap = DATAMANAGER->GetNumMap();
}

void UnlockMap::AddFill(float fill) {
    // Written as a negation so that NaN is turned away along with zero and negative amounts.
    if (!(fill > 0.0f) || !DATAMANAGER) return;
    float next = std::min(StoredFill() + fill, 1.0f);
    if (next >= 1.0f - FULL_TOLERANCE) next = 1.0f;
    DATAMANAGER->SetUnlockMapFill(next);
    if (next == 1.0f) {
        StartPulse();
        if (fxReward) fxReward->SetActive(true);
    }
}

void UnlockMap::ShowTournament(int wonRounds, int rounds) {
    if (!DATAMANAGER || rounds <= 0) return;
    const float fill = wonRounds >= rounds ? 1.0f : static_cast<float>(std::max(wonRounds, 0)) / rounds;
    DATAMANAGER->SetUnlockMapFill(fill);
    if (fill < 1.0f) return;
    StartPulse();
    if (fxReward) fxReward->SetActive(true);
}

void UnlockMap::StartPulse() const {
    if (!iImage) return;
    // Ends a pulse already running, so two endless tweens do not scale the same image.
    engine::DOTween::Kill(iImage->gameObject(), true);
    iImage->transform().DOScale(PULSE_SCALE, PULSE_TIME).SetLoops(-1, engine::LoopType::Yoyo);
}

void UnlockMap::OnDisable() {
    if (iImage) engine::DOTween::Kill(iImage->gameObject(), true);
    if (fxReward) fxReward->SetActive(false);
}

}  // namespace Pendra
