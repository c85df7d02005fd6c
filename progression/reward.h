#pragma once
// The reward stand of a tournament map: a locked tournament character floats
// and turns above the hall, and winning the map's final hands it out.

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Character;

class Reward : public engine::ComponentT<Reward, PDBehaviour> {
public:
    static constexpr float FLOAT_HEIGHT = 1.5f;
    static constexpr float FLOAT_TIME = 2.0f;
    static constexpr float SPIN_TIME = 2.0f;
    static constexpr float JUMP_RAISE = 4.5f;
    static constexpr float JUMP_POWER = 5.0f;
    static constexpr float JUMP_TIME = 3.0f;
    static constexpr float TILT_ANGLE = 30.0f;
    static constexpr float SHRINK_DELAY = 2.0f;
    static constexpr float SHRINK_TIME = 1.0f;
    static constexpr float SHRINK_FACTOR = 0.8f;

    // The floating stand; its first child holds the character shown.
    engine::Ref<engine::SceneObject> reward;
    // The character offered, or none when every tournament character is owned.
    engine::Ref<Character> character;

    // The final is won: the stand jumps to the player's table and the
    // character is unlocked and handed to the collection.
    void GetReward();

    void Awake() override;

private:
    void StartFloating() const;
    void PlaceCharacter();
};

}  // namespace Pendra
