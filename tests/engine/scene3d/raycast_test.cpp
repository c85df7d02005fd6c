/*
 * Checks the way from a screen point through a camera's ray to a collider, and the pieces along
 * it. The raycast fixture puts a camera at z = -10 looking along +Z and adds unit boxes on chosen
 * layers; rays come from that camera or are written out by hand where the camera doesn't matter.
 * Separate tests cover layer names and masks, and the projection fixture checks world-to-screen
 * conversion, render targets and the choice of the main camera.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene3d/camera.h"
#include "engine/scene3d/collider.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/physics.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/screen.h"
#include "support/test_world.h"

namespace engine {
namespace {

class RaycastTest : public ::testing::Test {
protected:
    // Layers are looked up by name without a world, and defining a name again returns the same
    // layer, so every test can do this afresh.
    RaycastTest() : trapLayer(LayerMask::DefineLayer("Trap")) {
        SceneObject& rig = world.Object("Camera");
        rig.transform().SetPosition({0.0f, 0.0f, -10.0f});
        camera = &rig.AddComponent<Camera>();
        camera->fieldOfView = 60.0f;
    }

    BoxCollider& Box(const std::string& name, const glm::vec3& position, int layer) {
        SceneObject& object = world.Object(name);
        object.layer = layer;
        object.transform().SetPosition(position);
        return object.AddComponent<BoxCollider>();
    }

    // Declared before the world, so the screen size is in place before any camera exists and is
    // given up only after the world is gone.
    ScreenSizeScope screen{ScreenSize{1080, 1920}};
    TestWorld world;
    int trapLayer;
    Camera* camera = nullptr;
};

TEST_F(RaycastTest, TheScreenCentreHitsTheBoxInFrontOfTheCamera) {
    BoxCollider& box = Box("Trap", {0.0f, 0.0f, 0.0f}, trapLayer);
    // Half of 1080 by 1920, which puts the ray on the camera's view axis.
    const Ray ray = camera->ScreenPointToRay(glm::vec2(540.0f, 960.0f));

    const auto hit = Physics::Raycast(ray, Physics::INFINITY_DISTANCE, LayerMask::GetMask({"Trap"}));

    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider.get(), &box);
    // A collider starts with size 1, so the face towards the camera is at z = -0.5.
    EXPECT_NEAR(hit->point.z, -0.5f, 1e-4f);
    EXPECT_NEAR(hit->point.x, 0.0f, 1e-4f);
    // Distance counts from the ray's own origin, which need not be the camera's position.
    EXPECT_NEAR(hit->distance, glm::distance(ray.origin, hit->point), 1e-4f);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
}

TEST_F(RaycastTest, PointsJustInsideAndOutsideTheBoxEdgeHitAndMiss) {
    Box("Trap", {0.0f, 0.0f, 0.0f}, trapLayer);
    const int mask = LayerMask::GetMask({"Trap"});
    struct Case {
        glm::vec3 world;
        bool hits;
    };
    // The points lie in the plane of the front face, whose edges are at 0.5. The rays spread away
    // from the view axis, so one that passes outside the edge here cannot meet the box further
    // back.
    const Case cases[] = {
        {{0.45f, 0.45f, -0.5f}, true},
        {{-0.45f, 0.3f, -0.5f}, true},
        {{0.55f, 0.0f, -0.5f}, false},
        {{0.0f, -0.56f, -0.5f}, false},
    };
    for (const Case& c : cases) {
        const glm::vec3 screenPoint = camera->WorldToScreenPoint(c.world);
        const auto hit = Physics::Raycast(camera->ScreenPointToRay(screenPoint), Physics::INFINITY_DISTANCE, mask);
        EXPECT_EQ(hit.has_value(), c.hits) << c.world.x << ", " << c.world.y;
    }
}

TEST_F(RaycastTest, TheLayerMaskAndTheDistanceLimitLeaveBoxesOut) {
    Box("Wall", {0.0f, 0.0f, -3.0f}, 0);
    BoxCollider& trap = Box("Trap", {0.0f, 0.0f, 0.0f}, trapLayer);
    const Ray ray = camera->ScreenPointToRay(glm::vec2(540.0f, 960.0f));

    // Without a limit or a mask both boxes are in the way, and the nearer one wins: the wall's
    // face is at z = -3.5, the trap's at -0.5.
    const auto everything = Physics::Raycast(ray);
    ASSERT_TRUE(everything.has_value());
    EXPECT_EQ(everything->collider->gameObject().name, "Wall");

    const auto traps = Physics::Raycast(ray, Physics::INFINITY_DISTANCE, LayerMask::GetMask({"Trap"}));
    ASSERT_TRUE(traps.has_value());
    EXPECT_EQ(traps->collider.get(), &trap);

    // The trap's face is 9.5 in front of the camera, well past a limit of 5.
    EXPECT_FALSE(Physics::Raycast(ray, 5.0f, LayerMask::GetMask({"Trap"})).has_value());
    // Neither box is on layer 3.
    EXPECT_FALSE(Physics::Raycast(ray, Physics::INFINITY_DISTANCE, 1 << 3).has_value());
}

TEST_F(RaycastTest, InactiveObjectsAndDisabledCollidersAreNotHit) {
    BoxCollider& box = Box("Trap", {0.0f, 0.0f, 0.0f}, trapLayer);
    const Ray ray(glm::vec3(0.0f, 0.0f, -10.0f), glm::vec3(0.0f, 0.0f, 1.0f));

    box.SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(ray).has_value());
    // Switched back on before the next check, so that each miss has a single cause.
    box.SetEnabled(true);
    box.gameObject().SetActive(false);
    EXPECT_FALSE(Physics::Raycast(ray).has_value());
    box.gameObject().SetActive(true);
    // Shows that the misses above came from the switches and not from a ray that never met the
    // box.
    EXPECT_TRUE(Physics::Raycast(ray).has_value());
    // The reference box is dead after this call and must not be used again.
    world->DestroyImmediate(&box.gameObject());
    EXPECT_FALSE(Physics::Raycast(ray).has_value());
}

TEST_F(RaycastTest, TheBoxTurnsAndScalesWithItsObject) {
    // Turned 30 degrees and three times as deep, the face the ray enters lies
    // 1 unit before the centre; an unturned or unscaled box would give 1.5 or 0.577.
    BoxCollider& box = Box("Trap", {0.0f, 0.0f, 0.0f}, trapLayer);
    box.transform().SetEulerAngles({0.0f, 30.0f, 0.0f});
    box.transform().SetLocalScale({1.0f, 1.0f, 3.0f});
    const Ray ray(glm::vec3(0.0f, 0.0f, -10.0f), glm::vec3(0.0f, 0.0f, 1.0f));

    const auto hit = Physics::Raycast(ray);

    ASSERT_TRUE(hit.has_value());
    // In the box's own axes the ray runs at sin 30 = 0.5 across and cos 30 = 0.866 in depth. From
    // the centre it reaches the side at 0.5 / 0.5 = 1 before the end at 1.5 / 0.866 = 1.73, so it
    // enters through the side.
    EXPECT_NEAR(hit->point.z, -1.0f, 1e-3f);
    // Measured in world units, 10 - 1, whatever the box's scale is.
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);
}

TEST_F(RaycastTest, TheCentreAndSizeAreInTheObjectsSpace) {
    BoxCollider& box = Box("Trap", {0.0f, 0.0f, 0.0f}, trapLayer);
    // Without a parent the local scale below is the whole scale.
    box.transform().SetParent(nullptr);
    box.center = {2.0f, 0.0f, 0.0f};
    box.size = {1.0f, 1.0f, 1.0f};
    box.transform().SetLocalScale({2.0f, 2.0f, 2.0f});

    // The scale acts on the centre too: 2 * 2 puts the box at x = 4, reaching from 3 to 5, so a
    // ray at x = 0 passes it by.
    EXPECT_FALSE(Physics::Raycast(Ray({0.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f})).has_value());
    const auto hit = Physics::Raycast(Ray({4.0f, 0.0f, -10.0f}, {0.0f, 0.0f, 1.0f}));
    ASSERT_TRUE(hit.has_value());
    // Half the size times the scale: 0.5 * 2 = 1.
    EXPECT_NEAR(hit->point.z, -1.0f, 1e-4f);
}

TEST_F(RaycastTest, FitToMeshTakesTheMeshBounds) {
    SceneObject& object = world.Object("Cylinder");
    object.AddComponent<MeshFilter>(Primitives::Cylinder());
    BoxCollider& box = object.AddComponent<BoxCollider>();
    // A size unlike the mesh on every axis; the default of 1 would already match the cylinder in x
    // and z.
    box.size = glm::vec3(0.1f);

    ASSERT_TRUE(box.FitToMesh());

    EXPECT_NEAR(box.size.x, 1.0f, 1e-4f);
    EXPECT_NEAR(box.size.y, 2.0f, 1e-4f);
    EXPECT_NEAR(box.size.z, 1.0f, 1e-4f);
    EXPECT_NEAR(glm::length(box.center), 0.0f, 1e-4f);

    // With no mesh to measure, the call returns false, warns and leaves the size as it was.
    BoxCollider& bare = world.Object("Bare").AddComponent<BoxCollider>();
    EXPECT_FALSE(bare.FitToMesh());
    EXPECT_EQ(bare.size, glm::vec3(1.0f));
    EXPECT_TRUE(world.HasWarning("no mesh"));
}

TEST(LayerMaskTest, NamesMapToLayersAndMasks) {
    const int layer = LayerMask::DefineLayer("Trap");
    ASSERT_GE(layer, LayerMask::FIRST_USER_LAYER);
    EXPECT_EQ(LayerMask::DefineLayer("Trap"), layer);
    EXPECT_EQ(LayerMask::NameToLayer("Trap"), layer);
    EXPECT_EQ(LayerMask::LayerToName(layer), "Trap");
    EXPECT_EQ(LayerMask::NameToLayer("Default"), 0);
    // An unknown name gives -1, which can't be used as a shift; GetMask leaves such names out, so
    // a mask of nothing but unknown names is 0 and selects no layer.
    EXPECT_EQ(LayerMask::NameToLayer("Nope"), -1);
    EXPECT_EQ(LayerMask::GetMask({"Default", "Trap"}), 1 | (1 << layer));
    EXPECT_EQ(LayerMask::GetMask({"Nope"}), 0);
    // The built-in layer 0 refuses a new name.
    EXPECT_FALSE(LayerMask::SetLayerName(0, "Mine"));
}

class CameraProjectionTest : public ::testing::Test {
protected:
    ScreenSizeScope screen{ScreenSize{1080, 1920}};
    TestWorld world;
};

TEST_F(CameraProjectionTest, WorldToScreenAndBackAgree) {
    SceneObject& rig = world.Object("Rig");
    rig.transform().SetPosition({1.0f, 4.0f, -7.0f});
    rig.transform().SetEulerAngles({30.0f, 10.0f, 0.0f});
    Camera& camera = rig.AddComponent<Camera>();
    camera.fieldOfView = 50.0f;

    const glm::vec3 points[] = {{0.0f, 0.0f, 0.0f}, {1.5f, -0.5f, 2.0f}, {-2.0f, 1.0f, 5.0f}};
    for (const glm::vec3& p : points) {
        // The z of a screen point is its depth in front of the camera. ScreenToWorldPoint needs it
        // to find the way back, since x and y alone only give a ray.
        const glm::vec3 s = camera.WorldToScreenPoint(p);
        EXPECT_GT(s.z, 0.0f);
        const glm::vec3 back = camera.ScreenToWorldPoint(s);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f);
        // The ray through that screen point passes through the point.
        const Ray ray = camera.ScreenPointToRay(glm::vec2(s));
        const glm::vec3 toPoint = p - ray.origin;
        // The cross product is zero when the point lies on the ray's line. That also holds behind
        // the origin, so the dot product checks that the point is ahead.
        EXPECT_NEAR(glm::length(glm::cross(toPoint, ray.direction)), 0.0f, 1e-3f);
        EXPECT_GT(glm::dot(toPoint, ray.direction), 0.0f);
    }
}

TEST_F(CameraProjectionTest, ScreenPointsAreTopLeftPixelsOfTheTarget) {
    SceneObject& rig = world.Object("Rig");
    Camera& camera = rig.AddComponent<Camera>();
    camera.fieldOfView = 90.0f;

    // The view axis at the centre; up in the world is up on the screen (smaller y).
    const glm::vec3 centre = camera.WorldToScreenPoint({0.0f, 0.0f, 5.0f});
    EXPECT_NEAR(centre.x, 540.0f, 1e-2f);
    EXPECT_NEAR(centre.y, 960.0f, 1e-2f);
    EXPECT_NEAR(centre.z, 5.0f, 1e-4f);
    // With a 90 degree view, a point as high as it is far lies on the top edge.
    EXPECT_NEAR(camera.WorldToScreenPoint({0.0f, 5.0f, 5.0f}).y, 0.0f, 1e-2f);
    EXPECT_GT(camera.WorldToScreenPoint({1.0f, 0.0f, 5.0f}).x, 540.0f);

    // With a target texture, points are in that texture's pixels: the centre moves to (100, 50),
    // and the aspect follows 200 / 100 instead of the screen.
    camera.targetTexture = std::make_shared<RenderTexture>(200, 100);
    const glm::vec3 inTexture = camera.WorldToScreenPoint({0.0f, 0.0f, 5.0f});
    EXPECT_NEAR(inTexture.x, 100.0f, 1e-2f);
    EXPECT_NEAR(inTexture.y, 50.0f, 1e-2f);
    EXPECT_FLOAT_EQ(camera.aspect(), 2.0f);
}

TEST_F(CameraProjectionTest, MainIsTheTaggedCameraElseTheFirstOnScreenByDepth) {
    Camera& portrait = world.Object("Portrait").AddComponent<Camera>();
    // The lowest depth of the three, so this camera would come first if drawing into a texture did
    // not rule it out.
    portrait.depth = -5.0f;
    portrait.targetTexture = std::make_shared<RenderTexture>(64, 64);
    Camera& back = world.Object("Back").AddComponent<Camera>();
    back.depth = 2.0f;
    Camera& front = world.Object("Front").AddComponent<Camera>();
    front.depth = 1.0f;

    // Front was added after Back and still wins, because its depth of 1 is lower than 2.
    EXPECT_EQ(Camera::main(), &front);
    back.isMainCamera = true;
    EXPECT_EQ(Camera::main(), &back);
    back.SetEnabled(false);
    // The mark counts only while the camera is enabled, after which the choice by depth applies
    // again.
    EXPECT_EQ(Camera::main(), &front);
}

}  // namespace
}  // namespace engine
