#pragma once
// Small builders the content factories share: a placed object, a coloured
// primitive, a pose read from JSON.

#include <string>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/scene_object.h"
#include "engine/scene3d/mesh.h"
#include "progression/content/content_reader.h"

namespace Pendra::ContentParts {

struct Pose {
    glm::vec3 position{0.0f};
    glm::vec3 rotation{0.0f};  // Euler degrees
    glm::vec3 scale{1.0f};
};

// "position", "rotation", "scale" of `json`; "position" is required when `positionRequired`.
bool ReadPose(ContentReader& reader, const nlohmann::json& json, Pose& pose, bool positionRequired);
void Place(engine::SceneObject& object, const Pose& pose);
// A child showing the primitive `type` in `color`.
engine::SceneObject& AddPrimitive(engine::SceneObject& parent, const std::string& name, engine::PrimitiveType type,
                                  const glm::vec4& color, const Pose& pose);

}  // namespace Pendra::ContentParts
