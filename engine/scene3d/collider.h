#pragma once
// Colliders: what a ray cast can hit. A box collider is a box of `size`
// around `center`, both in the object's local space, so it turns and scales
// with the object (an oriented box in the world).

#include <limits>
#include <optional>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/scene3d/ray.h"

namespace engine {

class Collider;

struct RaycastHit {
    Ref<Collider> collider;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;

    // The hit collider's transform; nullptr when the collider is gone.
    Transform* transform() const;
};

class Collider : public Behaviour {
public:
    void OnEnable() override;
    void OnDisable() override;

    // The nearest entry of `ray` into this collider within `maxDistance`
    // (world units along the ray), or none. A ray starting inside hits at its
    // origin.
    virtual std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const = 0;
};

class BoxCollider : public ComponentT<BoxCollider, Collider> {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    // Fits the box to the bounds of the mesh filter on this object; with no
    // mesh it logs a warning and keeps the box as it is.
    bool FitToMesh();

    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance) const override;
};

}  // namespace engine
