#pragma once
// A light of the 3D scene. Directional lights shine along the object's
// forward axis; point and spot lights from its position, up to `range`.

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/render_list.h"

namespace engine {

using LightType = LightKind;

class Light : public ComponentT<Light> {
public:
    void OnEnable() override;
    void OnDisable() override;

    LightType type = LightType::Directional;
    glm::vec4 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;  // degrees, the full cone

    DrawLight ToDraw() const;
};

}  // namespace engine
