#pragma once
// The frame's render list, built from the world: every enabled camera in
// order of depth (ties: the order they were enabled), each with the lights,
// meshes, sprites and particles of the layers in its culling mask, into the
// screen or its target texture; then the UI on top.
//
// The list is the caller's and is refilled in place, so its vectors keep
// their capacity from one frame to the next.

#include "engine/core/world.h"
#include "engine/render/render_list.h"
#include "engine/ui/screen.h"

namespace engine {

void BuildRenderList(World& world, const ScreenSize& screen, RenderList& list);

// What `BuildRenderList` gives, and then every mesh and picture the scene
// holds, shown or not (the match's HUD while the home screen is up), the
// screen's UI items first, the rest appended after them with no size, and the
// hidden ones' meshes in a last camera into a texture of its own. For a
// renderer's warm-up at load: uploading what this lists spares the first
// frames that show them the wait.
void BuildPreloadList(World& world, const ScreenSize& screen, RenderList& list);

// The 3D part alone: sets the screen size and refills `list.cameras`.
void BuildCameraViews(World& world, const ScreenSize& screen, RenderList& list);

// Makes `renderer` draw every frame of `world` (its render hook): builds the
// list for the current Screen size and hands it over. The renderer must
// outlive the world's frames, or the hook be replaced first.
void InstallRenderHook(World& world, IRenderer& renderer);

}  // namespace engine
