/*
 * Checks the geometry and the materials that mesh renderers draw with. The built-in shapes are
 * walked level by level along their coarser links, each level being held to the same rules for
 * indices, normals, texture coordinates, winding and bounds. OBJ text goes through the parser,
 * both well formed and broken, where the error text matters as much as the refusal. The material
 * tests put two shared materials on several renderers and follow when a renderer gets a copy of
 * its own.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "support/test_world.h"

namespace engine {
namespace {

void ExpectCompleteAndWoundToFaceOut(const MeshData& mesh, PrimitiveType type) {
    ASSERT_FALSE(mesh.indices.empty());
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
    EXPECT_EQ(mesh.uvs.size(), mesh.positions.size());
    // An ASSERT returns from this helper only, not from the test that called it. Here it keeps the
    // winding loop below from reading positions with an index past their end.
    for (const std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.positions.size());
    for (const glm::vec3& n : mesh.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-4f);
    for (const glm::vec2& uv : mesh.uvs) {
        EXPECT_GE(uv.x, -1e-5f);
        EXPECT_LE(uv.x, 1.0f + 1e-5f);
        EXPECT_GE(uv.y, -1e-5f);
        EXPECT_LE(uv.y, 1.0f + 1e-5f);
    }
    // The top of a face shows the top of its picture.
    if (type == PrimitiveType::Quad) {
        // The quad is centred on the origin, so its upper corners have y > 0, and there v has to
        // be in the upper half as well.
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            EXPECT_EQ(mesh.uvs[i].y > 0.5f, mesh.positions[i].y > 0.0f);
        }
    }
    // Counter-clockwise on screen seen from the front: with +Z into the
    // screen the winding's cross product points away from the normals.
    int wrong = 0;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const glm::vec3& a = mesh.positions[mesh.indices[t]];
        const glm::vec3& b = mesh.positions[mesh.indices[t + 1]];
        const glm::vec3& c = mesh.positions[mesh.indices[t + 2]];
        // The sum of the three corner normals stands for the side the triangle faces. It needs no
        // normalising, since only the sign of the dot product is used.
        const glm::vec3 n =
            mesh.normals[mesh.indices[t]] + mesh.normals[mesh.indices[t + 1]] + mesh.normals[mesh.indices[t + 2]];
        // Corners (0,0,0), (1,0,0), (0,1,0) with normals (0,0,-1) are right: the cross product is
        // (0,0,1) and the dot product with the sum is -3. A triangle without area gives 0 and
        // counts as wrong too.
        if (glm::dot(glm::cross(b - a, c - a), n) >= 0.0f) ++wrong;
    }
    // Counting first gives one failure for a mesh instead of one for each bad triangle.
    EXPECT_EQ(wrong, 0);
}

TEST(PrimitivesTest, EveryShapeIsCompleteAndWoundToFaceOut) {
    const PrimitiveType types[] = {PrimitiveType::Box,    PrimitiveType::Quad,    PrimitiveType::Plane,
                                   PrimitiveType::Cylinder, PrimitiveType::Sphere, PrimitiveType::Capsule,
                                   PrimitiveType::Cone};
    for (const PrimitiveType type : types) {
        const MeshPtr mesh = Primitives::Get(type);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(Primitives::Get(type), mesh) << "primitives are built once and shared";
        // Every level of detail, the finest first, holds to the same rules.
        int level = 0;
        // The raw pointer is enough for the walk, because mesh holds the finest level and each
        // level holds the next through coarser.
        for (const MeshData* m = mesh.get(); m != nullptr; m = m->coarser.get(), ++level) {
            // Failures inside the helper point at the helper's lines; the trace adds which shape
            // and level was being checked.
            SCOPED_TRACE(::testing::Message() << "shape " << static_cast<int>(type) << " level " << level);
            ExpectCompleteAndWoundToFaceOut(*m, type);
        }
    }
}

TEST(PrimitivesTest, SolidShapesAreClosedAndRoundOnesComeCoarserFarAway) {
    struct Case {
        PrimitiveType type;
        bool closed;
        // The number of meshes in the chain, with the finest one included, so 1 means there is no
        // coarser level.
        int levels;
    };
    const Case cases[] = {
        {PrimitiveType::Box, true, 1},      {PrimitiveType::Quad, false, 1},    {PrimitiveType::Plane, false, 1},
        {PrimitiveType::Cylinder, true, 3}, {PrimitiveType::Sphere, true, 3},   {PrimitiveType::Capsule, true, 3},
        {PrimitiveType::Cone, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        const MeshPtr finest = Primitives::Get(c.type);
        int levels = 0;
        for (const MeshData* mesh = finest.get(); mesh != nullptr; mesh = mesh->coarser.get()) {
            ++levels;
            EXPECT_EQ(mesh->closed, c.closed);
            // The same shape: its box does not change from one level to the next.
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(mesh->boundsMin[axis], finest->boundsMin[axis], 1e-4f);
                EXPECT_NEAR(mesh->boundsMax[axis], finest->boundsMax[axis], 1e-4f);
            }
            // The last level has nothing to switch to, so its pixel limit is not looked at.
            if (!mesh->coarser) continue;
            // Fewer than three quarters of the triangles, written without division: from 1200
            // indices the next level must come down below 900.
            EXPECT_LT(mesh->coarser->indices.size() * 4, mesh->indices.size() * 3) << "a coarser level saves triangles";
            EXPECT_GT(mesh->coarserBelowPixels, 0.0f);
            if (mesh->coarser->coarser) {
                // The limits must fall along the chain, so that a shape shrinking on screen passes
                // through the middle level before it reaches the coarsest.
                EXPECT_LT(mesh->coarser->coarserBelowPixels, mesh->coarserBelowPixels);
            }
        }
        EXPECT_EQ(levels, c.levels);
    }
}

TEST(PrimitivesTest, BoundsMatchTheShapesSizes) {
    struct Case {
        PrimitiveType type;
        glm::vec3 size;
    };
    const Case cases[] = {
        {PrimitiveType::Box, {1, 1, 1}},      {PrimitiveType::Quad, {1, 1, 0}},   {PrimitiveType::Plane, {10, 0, 10}},
        {PrimitiveType::Cylinder, {1, 2, 1}}, {PrimitiveType::Sphere, {1, 1, 1}}, {PrimitiveType::Capsule, {1, 2, 1}},
        {PrimitiveType::Cone, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        const MeshPtr mesh = Primitives::Get(c.type);
        // Size and centre are checked apart, since a shape of the right size could still sit off
        // its origin. The quad has no depth and the plane no height.
        const glm::vec3 size = mesh->boundsMax - mesh->boundsMin;
        const glm::vec3 centre = (mesh->boundsMax + mesh->boundsMin) * 0.5f;
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(size[axis], c.size[axis], 1e-3f) << static_cast<int>(c.type) << " axis " << axis;
            EXPECT_NEAR(centre[axis], 0.0f, 1e-3f) << static_cast<int>(c.type) << " axis " << axis;
        }
    }
    PrimitiveType named{};
    EXPECT_TRUE(Primitives::FromName("capsule", named));
    EXPECT_EQ(named, PrimitiveType::Capsule);
    EXPECT_FALSE(Primitives::FromName("torus", named));
}

TEST(ObjMeshTest, FacesSplitIntoSubMeshesByMaterial) {
    // The second face counts backwards from the latest vertex: with four defined, -4, -2 and -1
    // are vertices 1, 3 and 4. It also names no normal, while the first face uses one of length 2.
    const char* text =
        "# a card: frame and picture\n"
        "v -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
        "vn 0 0 -2\n"
        "usemtl frame\n"
        "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
        "usemtl picture\n"
        "f -4/-4 -2/-2 -1/-1\n";

    const auto result = ParseObjMesh(text, "Models/card.obj");

    ASSERT_TRUE(result.asset) << result.error;
    const MeshData& mesh = *result.asset;
    ASSERT_EQ(mesh.subMeshes.size(), 2u);
    EXPECT_EQ(mesh.subMeshes[0].indexCount, 6u);  // the quad, fanned into two triangles
    // Both sub-meshes are ranges in one index list, so the second starts where the first one's six
    // indices end.
    EXPECT_EQ(mesh.subMeshes[1].firstIndex, 6u);
    EXPECT_EQ(mesh.subMeshes[1].indexCount, 3u);
    // The file's normal (0, 0, -2) comes out with unit length.
    EXPECT_NEAR(mesh.normals[0].z, -1.0f, 1e-5f);
    EXPECT_NEAR(mesh.uvs[2].y, 1.0f, 1e-5f) << "v = 1 is the top of the picture, in OBJ as in the render list";
    EXPECT_EQ(mesh.boundsMin, glm::vec3(-1, -1, 0));
    EXPECT_EQ(mesh.boundsMax, glm::vec3(1, 1, 0));
}

TEST(ObjMeshTest, BrokenFilesNameTheFileAndLine) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // The expected line is the one with the bad statement, counted from 1. A mesh without faces
    // can't be pinned to a line, so that message carries the file name alone.
    const Case cases[] = {
        {"v 0 0\n", "card.obj:1: a vertex needs three numbers"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4\n", "card.obj:4: bad vertex index"},
        {"v 0 0 0\nv 1 0 0\nf 1 2\n", "card.obj:3: a face needs at least three corners"},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1/9 2 3\n", "card.obj:4: bad texture index"},
        {"v 0 0 nan\n", "card.obj:1: a vertex needs three numbers"},
        {"v 0 0 0\n", "card.obj: the mesh has no faces"},
    };
    for (const Case& c : cases) {
        const auto result = ParseObjMesh(c.text, "card.obj");
        EXPECT_FALSE(result.asset) << c.text;
        // A search for part of the text, so the message may say more than the reason listed here.
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

class MaterialTest : public ::testing::Test {
protected:
    MeshRenderer& Trap(const std::string& name) {
        SceneObject& object = world.Object(name);
        object.AddComponent<MeshFilter>(Primitives::Box());
        MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
        // Every renderer built here points at the same two materials, so a write to a shared one
        // would show on all of them.
        renderer.sharedMaterials = {trapMaterial, pictureMaterial};
        return renderer;
    }

    TestWorld world;
    MaterialPtr trapMaterial = MakeMaterial(glm::vec4(0.5f, 0.5f, 0.5f, 1.0f), "Trap");
    MaterialPtr pictureMaterial = MakeMaterial(glm::vec4(1.0f), "Picture");
};

TEST_F(MaterialTest, TintingOneRenderersMaterialLeavesTheOthersAlone) {
    MeshRenderer& first = Trap("Trap0");
    MeshRenderer& second = Trap("Trap1");

    first.material()->SetColor("_Color", glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // Asking for the material list has to copy the second slot as well; otherwise the texture
    // would land in pictureMaterial, which is checked below.
    first.materials()[1]->SetTexture("_MainTex", std::make_shared<Texture>());

    EXPECT_EQ(first.material()->GetColor("_Color"), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(second.sharedMaterial()->color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(trapMaterial->color, glm::vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_FALSE(pictureMaterial->mainTexture);
    // Compares pointers: a fresh copy on each call would lose the tint set through an earlier one.
    EXPECT_EQ(first.material(), first.material()) << "the copy is made once";
    EXPECT_TRUE(first.IsInstanced(0));
    EXPECT_FALSE(second.IsInstanced(0));
}

TEST_F(MaterialTest, AnInstantiatedCopyGetsItsOwnMaterialWhenItAsks) {
    MeshRenderer& original = Trap("Trap0");
    // This gives the original a material of its own, so the instantiated object copies a renderer
    // that is already instanced.
    original.material()->color = glm::vec4(0.0f, 1.0f, 0.0f, 1.0f);

    SceneObject* copy = Instantiate(&original.gameObject());
    ASSERT_NE(copy, nullptr);
    MeshRenderer* copied = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->sharedMaterial()->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    // The colour comes along but the ownership does not. If the copy believed it owned this
    // material, the blue written below would go into the original's.
    EXPECT_FALSE(copied->IsInstanced(0));

    copied->material()->color = glm::vec4(0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(original.material()->color, glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
}

TEST(MaterialPropertiesTest, UnknownPropertiesAreReportedAndChangeNothing) {
    // The world is here for its record of warnings, which HasWarning searches.
    TestWorld world;
    Material m("Trap");
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_MainTex"));
    EXPECT_FALSE(m.HasProperty("_Glossiness"));
    m.SetColor("_EmissionColor", glm::vec4(0.0f));
    // Still the default white; the zero colour passed in would show if it had been written to the
    // wrong property.
    EXPECT_EQ(m.color, glm::vec4(1.0f));
    EXPECT_TRUE(world.HasWarning("_EmissionColor"));
}

}  // namespace
}  // namespace engine
