/*
 * Casts rays against boxes by moving the ray into the box's local space, where the box lies along
 * the axes, and cutting it with one pair of faces per axis. The hit's point comes from the world
 * ray and its normal is mapped back to world space. The registry lists colliders between OnEnable
 * and OnDisable.
 */
#include "engine/scene3d/collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/scene3d/renderer.h"
#include "engine/scene3d/scene_registry.h"

namespace engine {

Transform* RaycastHit::transform() const {
    Collider* c = collider.get();
    return c ? &c->transform() : nullptr;
}

void Collider::OnEnable() { SceneRegistry::For(gameObject().world()).colliders.Add(*this); }

void Collider::OnDisable() { SceneRegistry::For(gameObject().world()).colliders.Remove(*this); }

bool BoxCollider::FitToMesh() {
    const MeshFilter* filter = GetComponent<MeshFilter>();
    if (!filter || !filter->mesh) {
        Log::Warning("BoxCollider on " + name() + ": no mesh to fit");
        return false;
    }
    center = (filter->mesh->boundsMin + filter->mesh->boundsMax) * 0.5f;
    size = filter->mesh->boundsMax - filter->mesh->boundsMin;
    return true;
}

std::optional<RaycastHit> BoxCollider::Raycast(const Ray& ray, float maxDistance) const {
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    // A box squashed flat on an axis has no inside to enter.
    if (std::fabs(glm::determinant(glm::mat3(toWorld))) < 1e-12f) return std::nullopt;
    // The transform keeps its inverse between moves; a hit test asks for it once per ray.
    const glm::mat4 toLocal = transform().worldToLocalMatrix();
    // The point takes the translation (w = 1), the direction does not (w = 0).
    const glm::vec3 origin = glm::vec3(toLocal * glm::vec4(ray.origin, 1.0f));
    const glm::vec3 direction = glm::vec3(toLocal * glm::vec4(ray.direction, 0.0f));
    // A negative size gives the same box as a positive one, so `lo` never exceeds `hi`.
    const glm::vec3 half = glm::abs(size) * 0.5f;
    const glm::vec3 lo = center - half;
    const glm::vec3 hi = center + half;

    // Slabs in local space; t is shared by both spaces since the direction was
    // mapped as a vector, not renormalised.
    float tEnter = 0.0f;
    float tExit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSign = 0.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // A ray parallel to this pair of faces never crosses them: it misses unless it starts
        // between them, and then the axis sets no limit.
        if (std::fabs(direction[axis]) < 1e-12f) {
            if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return std::nullopt;
            continue;
        }
        float t0 = (lo[axis] - origin[axis]) / direction[axis];
        float t1 = (hi[axis] - origin[axis]) / direction[axis];
        float sign = -1.0f;
        // From x = 5 heading along -1 at a box from -1 to 1, t0 is 6 and t1 is 4. Swapped, the ray
        // enters at 4 through the high face, whose normal is positive.
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1.0f;
        }
        if (t0 > tEnter) {
            tEnter = t0;
            enterAxis = axis;
            enterSign = sign;
        }
        tExit = std::min(tExit, t1);
        // tEnter starts at 0, so this also drops a box wholly behind the origin, whose exit is
        // negative.
        if (tEnter > tExit) return std::nullopt;
    }
    if (tEnter > maxDistance) return std::nullopt;

    RaycastHit hit;
    hit.collider = Ref<Collider>(const_cast<BoxCollider*>(this));
    hit.distance = tEnter;
    hit.point = ray.GetPoint(tEnter);
    if (enterAxis >= 0) {
        glm::vec3 localNormal(0.0f);
        localNormal[enterAxis] = enterSign;
        // Normals map by the inverse transpose, and `toLocal` is already the inverse. This keeps
        // them perpendicular to the face under uneven scale.
        const glm::vec3 n = glm::transpose(glm::mat3(toLocal)) * localNormal;
        hit.normal = glm::length(n) > 0.0f ? glm::normalize(n) : n;
    } else {
        // No face was entered because the ray began inside, so the normal points back along the
        // ray.
        hit.normal = -ray.direction;
    }
    return hit;
}

}  // namespace engine
