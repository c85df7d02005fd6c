/*
 * Checks the component that shows a 3D object as a picture inside the interface. Init makes a
 * turntable, a texture, an image and a camera; SetObject puts a copy of a template on the
 * turntable, and the camera draws it into the texture that the image displays. Init has to come
 * first, and the last test pins down what the other calls do without it. One test builds a render
 * list to see what the camera would draw.
 */
#include <gtest/gtest.h>

#include "engine/render/scene_render.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/ui.h"
#include "presentation/object_3d_to_2d.h"
#include "support/test_world.h"

namespace {

using Pendra::Object3DTo2D;

constexpr float STEP = TestWorld::STEP;

// Holds the screen size for as long as it lives and points at a component that belongs to the
// world, so the world has to outlive it. Init is left to the tests, which choose their own texture
// sizes.
struct Portrait {
    explicit Portrait(TestWorld& world) : screen(engine::ScreenSize{1080, 1920}) {
        engine::SceneObject& canvas = world.Object("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& frame = world.Object("Frame", &canvas);
        frame.AddComponent<engine::RectTransform>().SetSize({300.0f, 400.0f});
        portrait = &frame.AddComponent<Object3DTo2D>();
    }
    engine::ScreenSizeScope screen;
    Object3DTo2D* portrait = nullptr;
};

// Makes a template: a test has to hand it to SetObject or Instantiate to get a copy that is drawn.
// One box with one material adds a single mesh to a render list.
engine::SceneObject& Statue(TestWorld& world, const std::string& name) {
    engine::SceneObject& statue = world->CreateTemplate(name);
    statue.AddComponent<engine::MeshFilter>(engine::Primitives::Box());
    statue.AddComponent<engine::MeshRenderer>().sharedMaterials = {engine::MakeMaterial({1, 0, 0, 1})};
    return statue;
}

TEST(Object3DTo2D, InitBuildsTheTurntableTheImageAndTheCameraOnOneTexture) {
    TestWorld world;
    Portrait p(world);
    // Width and height differ from each other and from the 300 x 400 frame, so swapped values or a
    // texture sized after the frame would be caught.
    p.portrait->Init(256, 320, 2.5f);
    ASSERT_TRUE(p.portrait->turntable());
    EXPECT_EQ(p.portrait->turntable()->name, "Rotation");
    EXPECT_FLOAT_EQ(p.portrait->turntable()->transform().localPosition().z, 2.5f);
    ASSERT_TRUE(p.portrait->renderTexture());
    EXPECT_EQ(p.portrait->renderTexture()->width, 256);
    EXPECT_EQ(p.portrait->renderTexture()->height, 320);
    ASSERT_NE(p.portrait->rawImage(), nullptr);
    EXPECT_EQ(p.portrait->rawImage()->texture, p.portrait->renderTexture());
    EXPECT_FALSE(p.portrait->rawImage()->raycastTarget) << "taps go through the picture";
    auto* rect = p.portrait->rawImage()->rectTransform();
    EXPECT_EQ(rect->anchorMin, glm::vec2(0.0f));
    EXPECT_EQ(rect->anchorMax, glm::vec2(1.0f));
    EXPECT_EQ(rect->sizeDelta, glm::vec2(0.0f));
    ASSERT_NE(p.portrait->camera(), nullptr);
    EXPECT_EQ(p.portrait->camera()->targetTexture, p.portrait->renderTexture());
    EXPECT_FLOAT_EQ(p.portrait->camera()->farClipPlane, 10.0f);
    EXPECT_FLOAT_EQ(p.portrait->camera()->nearClipPlane, 0.01f);
    EXPECT_EQ(p.portrait->camera()->transform().localPosition(), glm::vec3(0.0f));
}

TEST(Object3DTo2D, SetObjectTwiceShowsOnlyTheSecond) {
    TestWorld world;
    Portrait p(world);
    p.portrait->Init(128, 128, 3.0f);
    p.portrait->SetObject(Statue(world, "First"));
    // Does not keep the object alive: it reads false once the object is destroyed, here with no
    // frame stepped before the check.
    const engine::Ref<engine::SceneObject> first = p.portrait->instanciatedObject;
    p.portrait->SetObject(Statue(world, "Second"));
    EXPECT_FALSE(first);
    ASSERT_TRUE(p.portrait->instanciatedObject);
    EXPECT_EQ(p.portrait->instanciatedObject->parent(), p.portrait->turntable().get());
    EXPECT_EQ(p.portrait->turntable()->childCount(), 1u);
    EXPECT_EQ(p.portrait->instanciatedObject->transform().localPosition(), glm::vec3(0.0f));
}

TEST(Object3DTo2D, ItsCameraDrawsTheShownObjectIntoTheTextureAndOnlyThat) {
    TestWorld world;
    Portrait p(world);
    p.portrait->Init(128, 128, 3.0f);
    p.portrait->SetObject(Statue(world, "Bust"));
    p.portrait->AddLight(5.0f, 1.5f, engine::LightKind::Point);
    // Something else in the world that a portrait must leave out.
    engine::Instantiate(&Statue(world, "Hall"));
    world.Step();

    engine::RenderList list;
    engine::BuildRenderList(world.world(), engine::Screen::size(), list);
    const engine::CameraView* view = nullptr;
    // The portrait's view is recognised by its target, since no other camera draws into that
    // texture.
    for (const auto& camera : list.cameras) {
        if (camera.target == p.portrait->renderTexture()) view = &camera;
    }
    ASSERT_NE(view, nullptr);
    // One mesh means that the free-standing Hall copy was left out. ASSERT guards the reads of
    // element 0 below.
    ASSERT_EQ(view->meshes.size(), 1u);
    ASSERT_EQ(view->lights.size(), 1u);
    EXPECT_FLOAT_EQ(view->lights[0].intensity, 1.5f);
    EXPECT_FLOAT_EQ(view->lights[0].range, 5.0f);
    // The bust sits 3 units straight ahead of the camera.
    const glm::vec4 centre = view->view * view->meshes[0].model * glm::vec4(0, 0, 0, 1);
    EXPECT_NEAR(centre.x, 0.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 0.0f, 1e-3f);
    EXPECT_GT(std::abs(centre.z), 0.0f);
}

TEST(Object3DTo2D, RotationTurnsTheObjectOnceAndEndsFacingTheSameWay) {
    TestWorld world;
    Portrait p(world);
    p.portrait->Init(64, 64, 2.0f);
    p.portrait->SetObject(Statue(world, "Vase"));
    const glm::quat before = p.portrait->instanciatedObject->transform().rotation();
    const engine::Tween spin = p.portrait->Rotation();
    world.StepSeconds(1.0f);
    const glm::quat half = p.portrait->instanciatedObject->transform().rotation();
    // The absolute dot product of two rotations is the cosine of half the angle between them, and
    // it is 1 for q and -q, which are the same rotation. Below 0.99 means turned by more than
    // about 16 degrees; a half turn would give 0.
    EXPECT_LT(std::abs(glm::dot(before, half)), 0.99f) << "turned away halfway";
    world.StepSeconds(1.0f + STEP);
    EXPECT_TRUE(spin.IsComplete());
    EXPECT_NEAR(std::abs(glm::dot(before, p.portrait->instanciatedObject->transform().rotation())), 1.0f, 1e-4f);
}

TEST(Object3DTo2D, UsingItBeforeInitSaysSo) {
    TestWorld world;
    Portrait p(world);
    // None of the three calls may create an object or crash; each is expected to log an error,
    // hence at least 3 below.
    p.portrait->SetObject(Statue(world, "Early"));
    p.portrait->AddLight(1.0f, 1.0f, engine::LightKind::Directional);
    p.portrait->Rotation();
    EXPECT_FALSE(p.portrait->instanciatedObject);
    EXPECT_GE(world.ErrorCount(), 3);
    p.portrait->Init(0, 64, 1.0f);
    EXPECT_TRUE(world.HasError("0 x 64"));
}

}  // namespace
