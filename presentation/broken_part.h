#pragma once
// One piece of a broken trapdoor: it gets a snug collider, lingers a moment,
// shrinks away and is gone.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class BrokenPart : public engine::ComponentT<BrokenPart, PDBehaviour> {
public:
    // A piece's collider is kept smaller than the piece so neighbours do not
    // snag on each other while they tumble.
    static constexpr float COLLIDER_SHRINK = 0.43f;
    static constexpr float MIN_LINGER = 1.4f;
    static constexpr float MAX_LINGER = 2.0f;
    static constexpr float SHRINK_TIME = 0.5f;

    void Awake() override;
};

}  // namespace Pendra
