// The cost of flattening the 3D scene into a frame's render list: a
// tournament hall of 32 tables, each with two boards of 24 cards (a trap
// with its two-material model, its pivot collider and the character's
// sprite), one camera and one light; and the tap ray cast against it.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "engine/data/sprite.h"
#include "engine/render/scene_render.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/collider.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/physics.h"
#include "engine/scene3d/renderer.h"

namespace {

// Builds one scene through nested loops and times two kinds of work on it: making the render list,
// with or without the UI, and casting a tap ray. Each benchmark constructs its own Hall before its
// timed loop, so building 32 x 2 x 24 = 1536 cards is not measured. The cards share one mesh, one
// sprite and two materials, so the load comes from the number of objects rather than from distinct
// assets. The constructor also defines the "Trap" layer that the ray cast later looks up by name.
struct Hall {
    Hall() {
        world.MakeCurrent();
        world.logger().SetStderr(false);
        const int trapLayer = engine::LayerMask::DefineLayer("Trap");
        auto camera = &world.CreateObject("Camera");
        camera->transform().SetPosition({0.0f, 43.0f, -67.0f});
        camera->transform().SetEulerAngles({30.0f, 0.0f, 0.0f});
        cameraComponent = &camera->AddComponent<engine::Camera>();
        world.CreateObject("Sun").AddComponent<engine::Light>();

        auto trapMaterial = engine::MakeMaterial();
        auto pictureMaterial = engine::MakeMaterial();
        auto picture = std::make_shared<engine::Texture>();
        picture->width = picture->height = 256;
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->texture = picture;
        sprite->rect = {0.0f, 0.0f, 256.0f, 256.0f};
        // The box is copied because the next line replaces its sub-meshes; the shared primitive
        // stays as it was.
        auto model = std::make_shared<engine::MeshData>(*engine::Primitives::Box());
        // The two ranges cover the 36 indices of a box: 30 for five faces, 6 for the last. Their
        // order matches sharedMaterials below, so the picture material falls on the last face
        // alone.
        model->subMeshes = {{0, 30}, {30, 6}};
        const engine::MeshPtr mesh = model;

        for (int table = 0; table < 32; ++table) {
            engine::SceneObject& t = world.CreateObject("Table");
            // Integer division and remainder give a grid of 8 columns and 4 rows, 12 apart: table
            // 10 stands at x = 24, z = 12.
            t.transform().SetPosition({static_cast<float>(table % 8) * 12.0f, 0.0f, static_cast<float>(table / 8) * 12.0f});
            for (int board = 0; board < 2; ++board) {
                engine::SceneObject& b = t.CreateChild("Board");
                b.transform().SetLocalPosition({0.0f, 0.0f, board * 5.0f});
                for (int card = 0; card < 24; ++card) {
                    engine::SceneObject& trap = b.CreateChild("Trap");
                    // Six columns by four rows, local to the board: card 23 lands at x = 5, z = 3.
                    // A board's card positions thus span 3 in z, which the step of 5 between
                    // boards clears.
                    trap.transform().SetLocalPosition({static_cast<float>(card % 6), 0.0f, static_cast<float>(card / 6)});
                    engine::SceneObject& pivot = trap.CreateChild("Pivot");
                    pivot.layer = trapLayer;
                    pivot.AddComponent<engine::BoxCollider>();
                    engine::SceneObject& m = pivot.CreateChild("Model");
                    m.AddComponent<engine::MeshFilter>(mesh);
                    m.AddComponent<engine::MeshRenderer>().sharedMaterials = {trapMaterial, pictureMaterial};
                    engine::SceneObject& character = pivot.CreateChild("Character");
                    character.AddComponent<engine::SpriteRenderer>().sprite = sprite;
                }
            }
        }
    }

    engine::World world;
    // Borrowed from the camera object inside world, so it is valid only while this Hall lives.
    engine::Camera* cameraComponent = nullptr;
};

void BM_BuildRenderList(benchmark::State& state) {
    Hall hall;
    engine::RenderList list;
    for (auto _ : state) {
        engine::BuildRenderList(hall.world, engine::ScreenSize{1080, 1920}, list);
        benchmark::DoNotOptimize(list.cameras.data());
    }
    // Read after the loop, so the counters describe the last list built and cost no measured time.
    state.counters["meshes"] = static_cast<double>(list.cameras.at(0).meshes.size());
    state.counters["sprites"] = static_cast<double>(list.cameras.at(0).sprites.size());
}
BENCHMARK(BM_BuildRenderList)->Unit(benchmark::kMicrosecond);

// The same without the UI's part (which looks for canvases over the whole scene).
void BM_BuildCameraViews(benchmark::State& state) {
    Hall hall;
    engine::RenderList list;
    for (auto _ : state) {
        engine::BuildCameraViews(hall.world, engine::ScreenSize{1080, 1920}, list);
        benchmark::DoNotOptimize(list.cameras.data());
    }
}
BENCHMARK(BM_BuildCameraViews)->Unit(benchmark::kMicrosecond);

void BM_TapRaycast(benchmark::State& state) {
    Hall hall;
    // Needs the Hall above, whose constructor defines the layer behind this name.
    const int mask = engine::LayerMask::GetMask({"Trap"});
    // Half of 1080 by 1920, computed once outside the loop so that the cast alone is timed.
    const engine::Ray ray = hall.cameraComponent->ScreenPointToRay(glm::vec2(540.0f, 960.0f));
    for (auto _ : state) {
        auto hit = engine::Physics::Raycast(hall.world, ray, engine::Physics::INFINITY_DISTANCE, mask);
        benchmark::DoNotOptimize(hit);
    }
}
BENCHMARK(BM_TapRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
