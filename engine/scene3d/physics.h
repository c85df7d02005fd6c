#pragma once
// Ray casts against the enabled colliders of active objects of a world.

#include <limits>
#include <optional>

#include "engine/scene3d/collider.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/ray.h"

namespace engine {

class World;

class Physics {
public:
    static constexpr float INFINITY_DISTANCE = std::numeric_limits<float>::infinity();
    // Every layer but "Ignore Raycast".
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << 2);

    // The nearest hit along `ray` within `maxDistance` on the layers of
    // `layerMask`, in the current world (none without one).
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = INFINITY_DISTANCE,
                                             int layerMask = DEFAULT_RAYCAST_LAYERS);
    static std::optional<RaycastHit> Raycast(World& world, const Ray& ray, float maxDistance = INFINITY_DISTANCE,
                                             int layerMask = DEFAULT_RAYCAST_LAYERS);
    // The same, filling `hit`; false on a miss.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = INFINITY_DISTANCE,
                        int layerMask = DEFAULT_RAYCAST_LAYERS);
};

}  // namespace engine
