#pragma once
// A half-line in world space; the direction is kept unit length.

#include <glm/glm.hpp>

namespace engine {

struct Ray {
    Ray() = default;
    Ray(const glm::vec3& rayOrigin, const glm::vec3& rayDirection)
        : origin(rayOrigin), direction(Normalised(rayDirection)) {}

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

private:
    static glm::vec3 Normalised(const glm::vec3& d) {
        const float length = glm::length(d);
        return length > 0.0f ? d / length : glm::vec3(0.0f, 0.0f, 1.0f);
    }
};

}  // namespace engine
