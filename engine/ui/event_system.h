#pragma once
// Pointer input of the UI. The first canvas that awakes in a world registers
// the UI as that world's first input handler (INPUT_PRIORITY), so each
// frame's pointer events reach the UI before any world gesture.
//
// Hit testing: the graphics of the active canvases, top-most first (the
// reverse of drawing order), that are raycast targets and not under a
// CanvasGroup with blocksRaycasts off, whose rect contains the point. A
// graphic scaled to nothing is never hit.
//
// What the UI keeps from the world: a press that lands on any raycast target
// belongs to the UI, with the moves and the release that follow it, even when
// the target is no button or a button that is not interactable: a panel's
// background shields the board below it. A press that lands on no target
// belongs to the world, with all that follows it, even over the UI.
//
// A click: press on a button (the first active, enabled button at or above the
// hit graphic), release with the pointer over that same button, the button
// interactable at both moments. Keys and the wheel are left to the game.

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace engine {

struct UiElement;

class EventSystem {
public:
    static constexpr int INPUT_PRIORITY = -1000;

    // Registers the UI's input handler with `world` once.
    static void EnsureRegistered(World& world);
    static bool IsRegistered(const World& world);

    // Whether a screen point (origin top-left, y down) is over a raycast
    // target of the UI of the current world (of `world`).
    static bool IsPointerOverUI(const glm::vec2& screenPoint);
    static bool IsPointerOverUI(World& world, const glm::vec2& screenPoint);
    // The top-most raycast target under a screen point, or nullptr.
    static ui::Graphic* RaycastTop(World& world, const glm::vec2& screenPoint);
    // Every raycast target under a screen point, top-most first.
    static std::vector<ui::Graphic*> RaycastAll(World& world, const glm::vec2& screenPoint);
    // The index in `elements` (drawing order, as CollectUi lists them) of the
    // top-most raycast target under a screen point, or -1.
    static int TopHitIndex(const std::vector<UiElement>& elements, const glm::vec2& screenPoint, float screenHeight);
    // The button a hit on `graphic` goes to, or nullptr.
    static ui::Button* ButtonFor(const ui::Graphic& graphic);
};

}  // namespace engine
