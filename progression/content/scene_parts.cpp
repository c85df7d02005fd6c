/*
 * Reads a position, rotation and scale from JSON into a Pose, and applies such a pose to scene
 * objects, including coloured primitives.
 */
#include "progression/content/scene_parts.h"

#include "engine/scene3d/material.h"
#include "engine/scene3d/renderer.h"

namespace Pendra::ContentParts {

// The result reflects the reader's whole state, so a failure recorded before this call also gives
// false.
bool ReadPose(ContentReader& reader, const nlohmann::json& json, Pose& pose, bool positionRequired) {
    if (positionRequired) {
        reader.Require(json, "position", pose.position);
    } else {
        reader.Optional(json, "position", pose.position);
    }
    reader.Optional(json, "rotation", pose.rotation);
    reader.Optional(json, "scale", pose.scale);
    return !reader.failed();
}

// The values are local, so the object moves with its parent.
void Place(engine::SceneObject& object, const Pose& pose) {
    object.transform().SetLocalPosition(pose.position);
    object.transform().SetLocalEulerAngles(pose.rotation);
    object.transform().SetLocalScale(pose.scale);
}

// The new object and its material share `name`; the renderer's material list holds just that one.
engine::SceneObject& AddPrimitive(engine::SceneObject& parent, const std::string& name, engine::PrimitiveType type,
                                  const glm::vec4& color, const Pose& pose) {
    engine::SceneObject& object = parent.CreateChild(name);
    Place(object, pose);
    object.AddComponent<engine::MeshFilter>(engine::Primitives::Get(type));
    object.AddComponent<engine::MeshRenderer>().sharedMaterials = {engine::MakeMaterial(color, name)};
    return object;
}

}  // namespace Pendra::ContentParts
