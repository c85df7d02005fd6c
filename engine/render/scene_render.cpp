#include "engine/render/scene_render.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/scene3d/camera.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/renderer.h"
#include "engine/scene3d/scene_registry.h"
#include "engine/ui/ui_render.h"

namespace engine {
namespace {

void ClearKeepingCapacity(CameraView& view) {
    view.lights.clear();
    view.meshes.clear();
    view.sprites.clear();
}

void FillCamera(const Camera& camera, const ScreenSize& screen, SceneRegistry& registry, CameraView& view) {
    ClearKeepingCapacity(view);
    const Transform& t = camera.transform();
    view.view = camera.viewMatrix();
    view.projection = camera.projectionMatrix(camera.targetTexture ? camera.TargetSize()
                                                                     : glm::vec2(static_cast<float>(screen.width),
                                                                                 static_cast<float>(screen.height)));
    view.position = t.position();
    view.clear = camera.clearFlags;
    view.clearColor = camera.backgroundColor;
    view.target = camera.targetTexture;
    view.viewport = camera.rect;
    view.ambient = camera.ambientLight;

    const LayerMask mask(camera.cullingMask);
    registry.lights.ForEach([&](Light& light) {
        if (light.isActiveAndEnabled() && mask.Contains(light.gameObject().layer)) view.lights.push_back(light.ToDraw());
    });
    RenderContext context;
    context.view = view.view;
    context.cameraPosition = view.position;
    context.cameraRotation = t.rotation();
    registry.renderers.ForEach([&](Renderer& renderer) {
        if (renderer.isActiveAndEnabled() && mask.Contains(renderer.gameObject().layer)) {
            renderer.AppendDraws(context, view);
        }
    });
}

}  // namespace

void BuildCameraViews(World& world, const ScreenSize& screen, RenderList& list) {
    list.screenWidth = screen.width;
    list.screenHeight = screen.height;

    SceneRegistry& registry = SceneRegistry::For(world);
    static thread_local std::vector<const Camera*> cameras;
    cameras.clear();
    registry.cameras.ForEach([](const Camera& camera) {
        if (camera.isActiveAndEnabled()) cameras.push_back(&camera);
    });
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    list.cameras.resize(cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i) FillCamera(*cameras[i], screen, registry, list.cameras[i]);
}

void BuildRenderList(World& world, const ScreenSize& screen, RenderList& list) {
    BuildCameraViews(world, screen, list);
    list.ui.clear();
    AppendUi(world, screen, list);
}

void InstallRenderHook(World& world, IRenderer& renderer) {
    auto list = std::make_shared<RenderList>();
    World* const target = &world;
    IRenderer* const drawer = &renderer;
    world.SetRenderHook([target, drawer, list] {
        BuildRenderList(*target, Screen::size(), *list);
        drawer->Render(*list);
    });
}

}  // namespace engine
