/*
 * Finds the nearest collider a ray hits by asking each registered collider of a world in turn. The
 * overloads without a world use the current one and end in the same search, so all follow the same
 * filters for enabled state and layer.
 */
#include "engine/scene3d/physics.h"

#include "engine/core/engine.h"
#include "engine/scene3d/scene_registry.h"

namespace engine {

std::optional<RaycastHit> Physics::Raycast(World& world, const Ray& ray, float maxDistance, int layerMask) {
    std::optional<RaycastHit> nearest;
    // Written as a negation so that NaN is turned away along with negative distances.
    if (!(maxDistance >= 0.0f)) return nearest;
    SceneRegistry::For(world).colliders.ForEach([&](Collider& collider) {
        if (!collider.isActiveAndEnabled()) return;
        if (!LayerMask(layerMask).Contains(collider.gameObject().layer)) return;
        // Each hit shortens the reach for the colliders that follow; on equal distances the first
        // one found stays.
        const float limit = nearest ? nearest->distance : maxDistance;
        if (auto hit = collider.Raycast(ray, limit); hit && (!nearest || hit->distance < nearest->distance)) {
            nearest = std::move(hit);
        }
    });
    return nearest;
}

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    World* world = CurrentWorld();
    if (!world) return std::nullopt;
    return Raycast(*world, ray, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    auto found = Raycast(ray, maxDistance, layerMask);
    if (!found) return false;
    hit = std::move(*found);
    return true;
}

}  // namespace engine
