#pragma once
// One flying coin of the win screen: it bursts out in a random direction,
// waits, flies to the coin counter and adds its coins there.

#include <string>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class ParticlesController : public engine::ComponentT<ParticlesController, PDBehaviour> {
public:
    // 10 coins per particle: 100 particles for 1000 coins.
    static constexpr int MAX_PARTICLES = 100;
    static constexpr float EXPLOSION_MIN_START = 0.4f;
    static constexpr float EXPLOSION_MAX_START = 0.5f;
    static constexpr float EXPLOSION_MIN_SPEED = 0.4f;
    static constexpr float EXPLOSION_MAX_SPEED = 0.5f;
    static constexpr int EXPLOSION_MIN_RANGE = 100;
    static constexpr int EXPLOSION_MAX_RANGE = 400;
    static constexpr float EXPLOSION_TO_TARGET_TIME = 0.5f;
    static constexpr float TARGET_SPEED = 0.5f;
    static constexpr float EXPLOSION_MAX_TIME = 1.5f;
    static constexpr const char* SOUND_COIN = "coin";
    static constexpr const char* HAPTIC_KEY = "Money";
    static constexpr float EFFECT_DELTA = 0.03f;

    // Coins this particle adds when it reaches the counter.
    int value = 0;
    // Why the coins are paid, for the trace ("win", "win_ad").
    std::string reason = "win";

    void Start() override;
    void Activate();
    // The coin sound and a light tap; coins within 0.03 s of each other share one.
    void Effects() const;

private:
    void Arrive();
    bool _launched = false;
};

}  // namespace Pendra
