/*
 * Lists the light in its world's SceneRegistry while it is enabled, and on request combines its
 * settings with the object's transform into a DrawLight.
 */
#include "engine/scene3d/light.h"

#include "engine/core/world.h"
#include "engine/scene3d/scene_registry.h"

namespace engine {

void Light::OnEnable() { SceneRegistry::For(gameObject().world()).lights.Add(*this); }

void Light::OnDisable() { SceneRegistry::For(gameObject().world()).lights.Remove(*this); }

DrawLight Light::ToDraw() const {
    DrawLight draw;
    draw.kind = type;
    draw.position = transform().position();
    draw.direction = transform().forward();
    // Alpha is dropped; strength travels separately in intensity.
    draw.color = glm::vec3(color);
    draw.intensity = intensity;
    draw.range = range;
    draw.spotAngle = spotAngle;
    return draw;
}

}  // namespace engine
