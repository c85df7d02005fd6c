/*
 * Carries one share of a reward from the win screen to the balance. Start hides the coin for a
 * short random wait, Activate shows it and runs the burst, the pause and the flight, and Arrive
 * pays `value` and destroys the coin. The balance changes only on arrival, so a coin destroyed in
 * flight pays nothing.
 */
#include "progression/particles_controller.h"

#include "core/game.h"
#include "core/game_services.h"
#include "engine/core/engine.h"
#include "progression/data_manager.h"
#include "progression/menu_money.h"
#include "services/pd_manager.h"
#include "services/vibration_manager.h"

namespace Pendra {

void ParticlesController::Start() {
    // If Activate has already run, hiding the coin here would make it vanish in mid-flight.
    if (_launched) return;
    gameObject().SetActive(false);
    // A delayed call of its own would die with the hidden coin, so the wait
    // is a free-standing timer that checks the coin still exists.
    const engine::Ref<ParticlesController> self(this);
    engine::DOVirtual::DelayedCall(engine::Random::Range(EXPLOSION_MIN_START, EXPLOSION_MAX_START), [self] {
        if (self) self->Activate();
    });
}

void ParticlesController::Activate() {
    _launched = true;
    gameObject().SetActive(true);
    engine::Transform& t = transform();
    // The turn comes before the move is built because the burst follows the coin's own up
    // direction, which this angle sets.
    t.SetLocalEulerAngles({0.0f, 0.0f, static_cast<float>(engine::Random::Range(0, 360))});
    const float duration = engine::Random::Range(EXPLOSION_MIN_SPEED, EXPLOSION_MAX_SPEED);
    const int distance = engine::Random::Range(EXPLOSION_MIN_RANGE, EXPLOSION_MAX_RANGE);
    Effects();
    // Without a counter the coin flies back to where it started, so the sequence still completes
    // and the coins are still paid.
    glm::vec3 target = t.position();
    const MenuMoney* money = GAME ? GAME->menuMoney.get() : nullptr;
    if (money && money->iMoney) {
        target = money->iMoney->transform().position();
    } else {
        engine::Log::Error("ParticlesController: no coin counter to fly to; the coin lands where it bursts");
    }
    const engine::Ref<ParticlesController> self(this);
    engine::Sequence sequence = engine::DOSequence();
    // The burst's end is worked out now from the starting position: 100 to 399 units along up, as
    // the integer draw leaves out its upper bound.
    sequence.Append(t.DOMove(t.position() + t.up() * static_cast<float>(distance), duration).SetEase(engine::Ease::InSine));
    sequence.AppendInterval(EXPLOSION_TO_TARGET_TIME);
    sequence.Append(t.DOMove(target, TARGET_SPEED).SetEase(engine::Ease::OutSine));
    sequence.SetTarget(gameObject());
    sequence.OnComplete([self] {
        if (self) self->Arrive();
    });
}

void ParticlesController::Arrive() {
    Effects();
    if (DATAMANAGER) {
        DATAMANAGER->AddCoins(value, reason);
    } else {
        engine::Log::Error("ParticlesController: no progress store; " + std::to_string(value) + " coins lost");
    }
    engine::Destroy(&gameObject());
}

void ParticlesController::Effects() const {
    GameServices::PlaySound(SOUND_COIN, 1.0f);
    if (GameUtils::PDManager* pd = GameUtils::PDManager::Get(); pd && pd->vibrationManager) {
        pd->vibrationManager->LightImpact(EFFECT_DELTA, HAPTIC_KEY);
    }
}

}  // namespace Pendra
