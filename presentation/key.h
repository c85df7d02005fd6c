#pragma once
// The key that sits on one trap of the player's board, spinning until its trap
// falls and the keys panel takes it.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Key : public engine::ComponentT<Key, PDBehaviour> {
public:
    // One full turn of the key.
    static constexpr float TURN_TIME = 6.0f;

    // The part of the key template that spins.
    engine::Ref<engine::SceneObject> rotation;

    void Start() override;
};

}  // namespace Pendra
