/*
 * Flattens the world into a render list: cameras are sorted by depth, and each fills one view with
 * lights, draws and matrices. The renderers append their draws against the camera's frustum, and
 * only then are meshes that look small swapped for coarser ones. The UI follows the cameras. Views
 * are reused by index from one call to the next, so a fill has to overwrite or clear every field.
 * A preload list starts as a normal list and gets the scene's other resources appended.
 */
#include "engine/render/scene_render.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_access.hpp>

#include "engine/scene3d/camera.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/renderer.h"
#include "engine/scene3d/scene_registry.h"
#include "engine/ui/graphic.h"
#include "engine/ui/ui_render.h"

namespace engine {
namespace {

// The mesh draws stay: the walk overwrites them in place (RenderContext::AddMesh).
void ClearKeepingCapacity(CameraView& view) {
    view.lights.clear();
    view.sprites.clear();
    view.leftOut = 0;
}

// The size in pixels of a mesh as it stands before the camera, measured as
// its MeshData::detailSize says.
float PixelsAcross(const DrawMesh& draw, const glm::mat4& viewProjection, float pixelsPerUnit) {
    const MeshData& mesh = *draw.mesh;
    const glm::vec4 centre = draw.model * glm::vec4((mesh.boundsMin + mesh.boundsMax) * 0.5f, 1.0f);
    // The lengths of the model's columns are the scale along each local axis, which rotation
    // leaves unchanged.
    const glm::vec3 scale(glm::length(glm::vec3(draw.model[0])), glm::length(glm::vec3(draw.model[1])),
                          glm::length(glm::vec3(draw.model[2])));
    const glm::vec3 extent = mesh.boundsMax - mesh.boundsMin;
    const float radius = 0.5f * glm::length(extent) * std::max({scale.x, scale.y, scale.z});
    // w is the distance along the view (1 for an orthographic camera).
    const float w = glm::dot(glm::row(viewProjection, 3), centre);
    // Also catches a mesh behind the eye, where w is negative. Infinity is below no threshold, so
    // the finest mesh stays, and the divisions below get a divisor above zero.
    if (w <= radius) return std::numeric_limits<float>::infinity();  // the eye is at it, or inside
    const glm::vec3 sides = scale * extent;
    switch (mesh.detailSize) {
        case MeshData::DetailSize::Box:
            break;
        // Measured where it comes nearest the eye: a long leg seen end on is as large as its near end.
        case MeshData::DetailSize::LargestSide:
            return std::max({sides.x, sides.y, sides.z}) * pixelsPerUnit / (w - radius);
        case MeshData::DetailSize::Width:
            return std::max(sides.x, sides.z) * pixelsPerUnit / (w - radius);
    }
    // Example: a cube of side 2 at w = 10 with 1000 pixels per unit has a radius of 1.732 and
    // gives about 346 pixels here; by its largest side it would give 2 * 1000 / 8.268, about 242.
    return 2.0f * radius * pixelsPerUnit / w;
}

// Far round shapes are drawn with fewer triangles: the mesh that covers its
// pixels as well as the finest would.
void UseCoarserFarAway(CameraView& view, float pixelsHigh) {
    const glm::mat4 viewProjection = view.projection * view.view;
    // The pixels one world unit covers at w = 1. With a 60 degree field of view projection[1][1]
    // is 1.732, so a view 1080 pixels high gives about 935, and a unit 10 away covers about 94.
    const float pixelsPerUnit = 0.5f * pixelsHigh * std::abs(view.projection[1][1]);
    for (DrawMesh& draw : view.meshes) {
        if (!draw.mesh || !draw.mesh->coarser) continue;
        const float across = PixelsAcross(draw, viewProjection, pixelsPerUnit);
        const MeshData* chosen = draw.mesh.get();
        // Goes down level by level while the size is under the current level's own threshold: with
        // thresholds 100 and 40, a mesh 60 pixels across moves down once. A level with another
        // number of submeshes ends the walk, because the draw's `subMesh` index was chosen for the
        // finer mesh.
        while (chosen->coarser && across < chosen->coarserBelowPixels &&
               chosen->coarser->subMeshes.size() == chosen->subMeshes.size()) {
            chosen = chosen->coarser.get();
        }
        if (chosen == draw.mesh.get()) continue;
        // The finer mesh holds its coarser ones, and the draw holds the finer one's owner.
        draw.mesh = MeshPtr(draw.mesh, chosen);
    }
}

void FillCamera(const Camera& camera, const ScreenSize& screen, SceneRegistry& registry, CameraView& view) {
    ClearKeepingCapacity(view);
    const Transform& t = camera.transform();
    view.view = camera.viewMatrix();
    // Uses the screen size passed in, not the current Screen size, so the projection agrees with
    // the size written into the list.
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
    context.ReuseMeshes(view.meshes.size());
    context.view = view.view;
    context.cameraPosition = view.position;
    context.cameraRotation = t.rotation();
    // The context keeps only a pointer to this local, so the frustum has to stay alive until the
    // walk over the renderers is done.
    const Frustum frustum(view.projection * view.view);
    context.frustum = &frustum;
    registry.renderers.ForEach(
        [&](Renderer& renderer) {
            if (renderer.isActiveAndEnabled() && mask.Contains(renderer.gameObject().layer)) {
                renderer.AppendDraws(context, view);
            }
        },
        [](const Renderer& renderer, int depth) { renderer.PrefetchForList(depth); });
    context.FinishMeshes(view);
    // The height in pixels of the part drawn to, not of the whole target: a camera on the lower
    // half of a 1080 pixel screen measures its meshes against 540. This runs after FinishMeshes
    // because it walks the finished mesh list.
    const float targetHigh = camera.targetTexture ? camera.TargetSize().y : static_cast<float>(screen.height);
    UseCoarserFarAway(view, targetHigh * camera.rect.w);
}

}  // namespace

void BuildCameraViews(World& world, const ScreenSize& screen, RenderList& list) {
    list.screenWidth = screen.width;
    list.screenHeight = screen.height;

    SceneRegistry& registry = SceneRegistry::For(world);
    // Kept between calls for its capacity alone. It is cleared before use, since cameras from the
    // last call may be gone.
    static thread_local std::vector<const Camera*> cameras;
    cameras.clear();
    registry.cameras.ForEach([](const Camera& camera) {
        if (camera.isActiveAndEnabled()) cameras.push_back(&camera);
    });
    // The sort is stable, so cameras of equal depth keep the registry's order.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });

    // Views that remain keep their vectors. A view may have belonged to another camera last time,
    // and the extra one from BuildPreloadList is dropped or refilled here.
    list.cameras.resize(cameras.size());
    for (std::size_t i = 0; i < cameras.size(); ++i) FillCamera(*cameras[i], screen, registry, list.cameras[i]);
}

void BuildPreloadList(World& world, const ScreenSize& screen, RenderList& list) {
    // Has to come first: it resizes the cameras and clears the UI list, which would undo anything
    // appended before it.
    BuildRenderList(world, screen, list);
    CameraView held;
    for (const MeshRenderer* renderer : world.FindObjectsOfType<MeshRenderer>(true)) {
        const MeshFilter* filter = renderer->GetComponent<MeshFilter>();
        DrawMesh draw;
        draw.mesh = filter ? filter->mesh : nullptr;
        // Its coarser shapes are drawn as soon as it stands far enough away.
        for (const MeshData* m = draw.mesh.get(); m != nullptr && m->coarser; m = m->coarser.get()) {
            DrawMesh coarser;
            // Points at the coarser mesh but shares ownership of the finest, which holds the whole
            // chain.
            coarser.mesh = MeshPtr(draw.mesh, m->coarser.get());
            held.meshes.push_back(std::move(coarser));
        }
        // One draw per material, so that each texture is listed: three materials and two coarser
        // levels make five entries in all. Without a mesh the textures are still listed.
        for (const MaterialPtr& material : renderer->sharedMaterials) {
            draw.texture = material ? material->mainTexture : nullptr;
            held.meshes.push_back(draw);
        }
    }
    for (const SpriteRenderer* renderer : world.FindObjectsOfType<SpriteRenderer>(true)) {
        if (!renderer->sprite) continue;
        DrawSprite sprite;
        sprite.texture = renderer->sprite->texture;
        held.sprites.push_back(std::move(sprite));
    }
    for (const ui::Image* image : world.FindObjectsOfType<ui::Image>(true)) {
        if (!image->sprite) continue;
        UiQuad quad;
        quad.texture = image->sprite->texture;
        list.ui.emplace_back(std::move(quad));
    }
    for (const ui::RawImage* image : world.FindObjectsOfType<ui::RawImage>(true)) {
        if (!image->texture) continue;
        UiQuad quad;
        quad.texture = image->texture;
        list.ui.emplace_back(std::move(quad));
    }
    // Into a texture of its own, so a renderer that draws the list shows nothing of it.
    held.target = std::make_shared<RenderTexture>(1, 1);
    list.cameras.push_back(std::move(held));
}

void BuildRenderList(World& world, const ScreenSize& screen, RenderList& list) {
    BuildCameraViews(world, screen, list);
    list.ui.clear();
    AppendUi(world, screen, list);
}

void InstallRenderHook(World& world, IRenderer& renderer) {
    // The hook's captured pointer keeps this list alive, so one list serves frame after frame and
    // keeps its capacity. The world and the renderer are captured as raw pointers and are not
    // owned.
    auto list = std::make_shared<RenderList>();
    World* const target = &world;
    IRenderer* const drawer = &renderer;
    world.SetRenderHook([target, drawer, list] {
        BuildRenderList(*target, Screen::size(), *list);
        drawer->Render(*list);
    });
}

}  // namespace engine
