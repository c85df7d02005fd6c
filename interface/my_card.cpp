/*
 * Shows and hides the card by scaling its transform; _displayed makes a repeated hide do nothing,
 * and the pulse runs until the next Display or Hide kills it.
 */
#include "interface/my_card.h"

#include "core/challenger.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/core/log.h"
#include "engine/tween/tween.h"

namespace Pendra {

void MyCard::Awake() {
    PDBehaviour::Awake();
    // Starts shrinking to nothing, so the card is never seen before the
    // challenger's first question.
    _displayed = true;
    Hide();
}

void MyCard::Display() {
    _displayed = true;
    Map* map = GAME ? GAME->map.get() : nullptr;
    Challenger* challenger = map ? map->challenger.get() : nullptr;
    if (!iMyCard) {
        engine::Log::Error("MyCard: no card picture");
    } else if (!challenger) {
        engine::Log::Error("MyCard: no challenger to show the player's card of");
    } else {
        iMyCard->sprite = challenger->GetSprite();
    }
    // Killed first, because a hide still shrinking would go on pulling the new scale back to zero.
    engine::DOTween::Kill(gameObject(), true);
    transform().SetLocalScale(glm::vec3(0.0f));
    transform().DOScale(glm::vec3(1.0f), 0.0f).OnComplete([this] {
        transform().DOScale(glm::vec3(PULSE_SCALE), PULSE_TIME).SetLoops(-1, engine::LoopType::Yoyo);
    });
}

void MyCard::Hide() {
    if (!_displayed) return;
    _displayed = false;
    // The pulse loops forever (-1), so it must end before the shrink, or both would write the
    // scale.
    engine::DOTween::Kill(gameObject(), true);
    transform().DOScale(glm::vec3(0.0f), HIDE_TIME);
}

}  // namespace Pendra
