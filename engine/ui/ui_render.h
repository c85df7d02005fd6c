#pragma once
// The UI part of a frame: every active root canvas, in sorting order, lays
// out its tree for the screen and lists its graphics in hierarchy order (a
// parent before its children, children in order), which is the drawing order,
// back to front. The render list gets screen pixels, origin top-left, y down.

#include <vector>

#include "engine/core/world.h"
#include "engine/render/render_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"

namespace engine {

struct UiElement {
    ui::Graphic* graphic = nullptr;  // valid within the call that listed it
    ui::DrawPlace place;
    GroupState group;
};

// Lays out the canvases of `world` for `screen` and lists their active,
// enabled graphics in drawing order. `out` is cleared first.
void CollectUi(World& world, const ScreenSize& screen, std::vector<UiElement>& out);

// Lays out one root canvas's tree for `screen` (the pivots' positions).
void LayoutCanvas(Canvas& canvas, const ScreenSize& screen);

// Appends the UI's draws to `list.ui`, back to front.
void AppendUi(World& world, const ScreenSize& screen, RenderList& list);

}  // namespace engine
