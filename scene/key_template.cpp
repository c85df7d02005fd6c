/*
 * Assembles the key template from primitive shapes. The root carries the Key component, and the
 * pieces hang below one child that Key refers to, so turning that child turns them all while the
 * root keeps its own placement.
 */
#include "scene/key_template.h"

#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "presentation/key.h"

namespace Pendra {

namespace {

const glm::vec4 GOLD{1.0f, 0.78f, 0.2f, 1.0f};

// Adds one primitive under `parent`; position, angles and scale are local to it. Pieces given the
// same material pointer share that material.
void AddPiece(engine::SceneObject& parent, const char* name, engine::PrimitiveType shape, const glm::vec3& position,
              const glm::vec3& angles, const glm::vec3& scale, const engine::MaterialPtr& gold) {
    engine::SceneObject& piece = parent.CreateChild(name);
    piece.transform().SetLocalPosition(position);
    piece.transform().SetLocalEulerAngles(angles);
    piece.transform().SetLocalScale(scale);
    piece.AddComponent<engine::MeshFilter>(engine::Primitives::Get(shape));
    piece.AddComponent<engine::MeshRenderer>().sharedMaterials = {gold};
}

}  // namespace

engine::Ref<engine::SceneObject> BuildKeyTemplate(engine::World& world) {
    engine::SceneObject& root = world.CreateTemplate("Key");
    Key& key = root.AddComponent<Key>();
    engine::SceneObject& spin = root.CreateChild("Rotation");
    key.rotation = engine::Ref<engine::SceneObject>(spin);
    const auto gold = engine::MakeMaterial(GOLD, "key gold");
    // Upright: the bow on top, the shaft down, the bit sticking out at the foot.
    AddPiece(spin, "Bow", engine::PrimitiveType::Cylinder, {0.0f, 0.32f, 0.0f}, {90.0f, 0.0f, 0.0f},
             {0.24f, 0.03f, 0.24f}, gold);
    // Slightly thicker than the bow (0.035 against 0.03), so the dark disc shows on both faces
    // instead of being buried in the gold. Both discs are turned 90 degrees about x, which points
    // their flat faces along z.
    AddPiece(spin, "BowHole", engine::PrimitiveType::Cylinder, {0.0f, 0.32f, 0.0f}, {90.0f, 0.0f, 0.0f},
             {0.1f, 0.035f, 0.1f}, engine::MakeMaterial({0.35f, 0.22f, 0.05f, 1.0f}, "key hole"));
    AddPiece(spin, "Shaft", engine::PrimitiveType::Box, {0.0f, 0.02f, 0.0f}, {0.0f, 0.0f, 0.0f},
             {0.05f, 0.42f, 0.05f}, gold);
    // The bit and the tooth are offset in x by less than half their width plus the shaft's, so
    // they overlap the shaft and leave no gap.
    AddPiece(spin, "Bit", engine::PrimitiveType::Box, {0.06f, -0.12f, 0.0f}, {0.0f, 0.0f, 0.0f},
             {0.09f, 0.1f, 0.04f}, gold);
    AddPiece(spin, "Tooth", engine::PrimitiveType::Box, {0.05f, -0.01f, 0.0f}, {0.0f, 0.0f, 0.0f},
             {0.06f, 0.04f, 0.04f}, gold);
    return engine::Ref<engine::SceneObject>(root);
}

}  // namespace Pendra
