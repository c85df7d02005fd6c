#pragma once
// The six planes of a camera's view volume, to leave out of a frame what
// cannot show: a box or a quad entirely outside one plane is not drawn. The
// render list leaves out renderers with it, and the renderer backend its draws.

#include <array>

#include <glm/glm.hpp>

namespace engine {

class Frustum {
public:
    // The planes of `viewProjection` (OpenGL clip space, -w..w on every axis).
    explicit Frustum(const glm::mat4& viewProjection);

    // The box `localMin`..`localMax` placed by `model` touches the volume.
    // Conservative: a box near a corner may pass though it does not show.
    bool Touches(const glm::vec3& localMin, const glm::vec3& localMax, const glm::mat4& model) const;
    // The same with a little room around the box, so that rounding never
    // leaves out one that the exact test would keep.
    bool MayTouch(const glm::vec3& localMin, const glm::vec3& localMax, const glm::mat4& model) const;
    // Some part of the convex polygon of these world points may show.
    bool Touches(const std::array<glm::vec3, 4>& points) const;

private:
    std::array<glm::vec4, 6> _planes;  // inside where dot(xyz, p) + w >= 0
};

}  // namespace engine
