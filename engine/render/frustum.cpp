/*
 * Takes the six planes of a view volume out of a combined matrix and tests shapes against them one
 * plane at a time. The first plane with the whole shape behind it settles the answer. The planes
 * are not normalised, since the tests need only the sign of a sum.
 */
#include "engine/render/frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const glm::mat4& m) {
    // glm stores columns first, so a row gathers one element from each column.
    const auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const glm::vec4 x = row(0), y = row(1), z = row(2), w = row(3);
    _planes = {w + x, w - x, w + y, w - y, w + z, w - z};
}

bool Frustum::Touches(const glm::vec3& localMin, const glm::vec3& localMax, const glm::mat4& model) const {
    const glm::vec3 centre = glm::vec3(model * glm::vec4((localMin + localMax) * 0.5f, 1.0f));
    const glm::vec3 half = (localMax - localMin) * 0.5f;
    // The world box around the placed box: each world axis gathers the absolute reach of the model's columns.
    const glm::mat3 axes(model);
    const glm::vec3 reach = glm::abs(axes[0]) * half.x + glm::abs(axes[1]) * half.y + glm::abs(axes[2]) * half.z;
    for (const glm::vec4& p : _planes) {
        const glm::vec3 n(p);
        const float distance = glm::dot(n, centre) + p.w;
        // The box's furthest reach along n. It carries the same factor |n| as `distance`, so the
        // sign of their sum holds.
        const float radius = glm::dot(glm::abs(n), reach);
        if (distance + radius < 0.0f) return false;
    }
    return true;
}

bool Frustum::MayTouch(const glm::vec3& localMin, const glm::vec3& localMax, const glm::mat4& model) const {
    // A side of 2 units gains 0.0021 at each end; a flat one still gains 0.0001.
    const glm::vec3 room = (localMax - localMin) * 1e-3f + glm::vec3(1e-4f);
    return Touches(localMin - room, localMax + room, model);
}

bool Frustum::Touches(const std::array<glm::vec3, 4>& points) const {
    for (const glm::vec4& p : _planes) {
        bool allOutside = true;
        for (const glm::vec3& point : points) {
            if (glm::dot(glm::vec3(p), point) + p.w >= 0.0f) {
                allOutside = false;
                break;
            }
        }
        if (allOutside) return false;
    }
    return true;
}

}  // namespace engine
