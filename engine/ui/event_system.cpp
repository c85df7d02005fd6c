/*
 * Routes pointer events to the UI first and leaves the world only those the UI did not take.
 * EnsureRegistered adds one input handler per world, and that handler collects the UI elements and
 * hit-tests them from the top down. The press decides who owns a pointer: its moves and its
 * release follow that owner wherever the pointer goes. A button is clicked when the release lands
 * on the same button while it can still be pressed. The raycast queries use the same hit test on
 * elements collected at the time of the call.
 */
#include "engine/ui/event_system.h"

#include <cmath>
#include <map>
#include <memory>
#include <utility>

#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_render.h"

namespace engine {

namespace {

// Who a pointer's press went to, kept from its press to its release.
struct PointerOwner {
    // True even when no button was pressed: a plain graphic that was hit also keeps the pointer
    // from the world.
    bool ui = false;
    Ref<ui::Button> pressed;
};

struct UiInput {
    std::map<int, PointerOwner> pointers;
    std::vector<UiElement> elements;
};

// Worlds with the handler; an entry expires with its world's handler list.
std::vector<std::pair<const World*, std::weak_ptr<UiInput>>>& Registry() {
    static std::vector<std::pair<const World*, std::weak_ptr<UiInput>>> registry;
    return registry;
}

bool Inside(const UiElement& e, const glm::vec2& uiPoint) {
    const glm::mat4& m = e.place.world;
    // A graphic shrunk to nothing (a button scaled to zero) covers no point.
    const float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    // The determinant is the area a unit square covers after the transform, and a matrix with none
    // cannot be inverted. Scales of 0.00005 on both axes give 2.5e-9 and count as nothing.
    if (std::fabs(det) < 1e-8f) return false;
    const glm::vec4 local = glm::inverse(m) * glm::vec4(uiPoint, 0.0f, 1.0f);
    return e.place.rect.Contains({local.x, local.y});
}

bool Hittable(const UiElement& e) { return e.graphic->raycastTarget && e.group.blocksRaycasts; }

// Top-most first.
ui::Graphic* TopHit(const std::vector<UiElement>& elements, const glm::vec2& screenPoint, float screenHeight) {
    // Pointer positions count y from the top and UI space from the bottom: on a screen 1920 high,
    // y 100 becomes 1820.
    const glm::vec2 uiPoint{screenPoint.x, screenHeight - screenPoint.y};
    // Elements are taken to be in drawing order, so the last one lies on top.
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (Hittable(*it) && Inside(*it, uiPoint)) return it->graphic;
    }
    return nullptr;
}

ui::Button* PressableButton(ui::Graphic* hit) {
    if (!hit) return nullptr;
    ui::Button* button = EventSystem::ButtonFor(*hit);
    return button && button->IsInteractable() ? button : nullptr;
}

void HandlePointers(World& world, UiInput& state, InputFrame& input) {
    if (input.pointers.empty()) return;
    const ScreenSize screen = Screen::size();
    const float height = static_cast<float>(screen.height);
    // Collected once per call, so all pointers of the frame are tested against the same elements.
    CollectUi(world, screen, state.elements);

    std::vector<PointerEvent> toWorld;
    toWorld.reserve(input.pointers.size());
    for (const PointerEvent& e : input.pointers) {
        switch (e.phase) {
            case PointerPhase::Down: {
                // A second press under the same id means the first never got its release here. The
                // old button is let go without a click before the new press is recorded.
                if (auto old = state.pointers.find(e.pointerId); old != state.pointers.end()) {
                    if (ui::Button* b = old->second.pressed.get()) b->SetPressed(false);
                    state.pointers.erase(old);
                }
                ui::Graphic* hit = TopHit(state.elements, e.position, height);
                if (!hit) {
                    state.pointers[e.pointerId] = PointerOwner{false, {}};
                    toWorld.push_back(e);
                    break;
                }
                ui::Button* button = PressableButton(hit);
                if (button) button->SetPressed(true);
                state.pointers[e.pointerId] = PointerOwner{true, Ref<ui::Button>(button)};
                break;
            }
            case PointerPhase::Move: {
                const auto it = state.pointers.find(e.pointerId);
                // A pointer with no recorded press goes to the world, as does one whose press
                // missed the UI, even while it passes over a graphic.
                if (it == state.pointers.end() || !it->second.ui) toWorld.push_back(e);
                break;
            }
            case PointerPhase::Up:
            case PointerPhase::Cancel: {
                const auto it = state.pointers.find(e.pointerId);
                if (it == state.pointers.end() || !it->second.ui) {
                    if (it != state.pointers.end()) state.pointers.erase(it);
                    toWorld.push_back(e);
                    break;
                }
                // Copied out because erasing the entry destroys the Ref it holds.
                const Ref<ui::Button> pressed = it->second.pressed;
                state.pointers.erase(it);
                ui::Button* button = pressed.get();
                if (!button) break;
                // The pressed state ends before onClick runs and whatever the outcome: on a
                // cancel, or a release elsewhere, only the click is left out.
                button->SetPressed(false);
                // The graphics may differ between press and release, say a label and its
                // background, as long as both lead to the same button.
                if (e.phase == PointerPhase::Up && PressableButton(TopHit(state.elements, e.position, height)) == button) {
                    button->Press();
                }
                break;
            }
        }
    }
    // The elements point at graphics that may be gone by the next frame, so none are kept.
    state.elements.clear();
    input.pointers = std::move(toWorld);
}

}  // namespace

void EventSystem::EnsureRegistered(World& world) {
    auto& registry = Registry();
    // Expired entries go first, so a new world at a dead one's address is not mistaken for it.
    std::erase_if(registry, [](const auto& entry) { return entry.second.expired(); });
    if (IsRegistered(world)) return;
    auto state = std::make_shared<UiInput>();
    // The registry keeps a weak pointer and the handler below holds the shared one, so the state
    // lives exactly as long as the handler does.
    registry.emplace_back(&world, state);
    World* const target = &world;
    world.AddInputHandler(INPUT_PRIORITY, [target, state](InputFrame& input) { HandlePointers(*target, *state, input); });
}

bool EventSystem::IsRegistered(const World& world) {
    for (const auto& [w, state] : Registry()) {
        if (w == &world && !state.expired()) return true;
    }
    return false;
}

bool EventSystem::IsPointerOverUI(const glm::vec2& screenPoint) {
    World* world = World::Current();
    return world && IsPointerOverUI(*world, screenPoint);
}

bool EventSystem::IsPointerOverUI(World& world, const glm::vec2& screenPoint) {
    return RaycastTop(world, screenPoint) != nullptr;
}

ui::Graphic* EventSystem::RaycastTop(World& world, const glm::vec2& screenPoint) {
    std::vector<UiElement> elements;
    const ScreenSize screen = Screen::size();
    CollectUi(world, screen, elements);
    return TopHit(elements, screenPoint, static_cast<float>(screen.height));
}

std::vector<ui::Graphic*> EventSystem::RaycastAll(World& world, const glm::vec2& screenPoint) {
    std::vector<UiElement> elements;
    const ScreenSize screen = Screen::size();
    CollectUi(world, screen, elements);
    const glm::vec2 uiPoint{screenPoint.x, static_cast<float>(screen.height) - screenPoint.y};
    std::vector<ui::Graphic*> hits;
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
        if (Hittable(*it) && Inside(*it, uiPoint)) hits.push_back(it->graphic);
    }
    return hits;
}

int EventSystem::TopHitIndex(const std::vector<UiElement>& elements, const glm::vec2& screenPoint,
                             float screenHeight) {
    const glm::vec2 uiPoint{screenPoint.x, screenHeight - screenPoint.y};
    // A signed index lets the loop run below zero and end; an empty list starts at -1 and is
    // reported as no hit.
    for (int i = static_cast<int>(elements.size()) - 1; i >= 0; --i) {
        const UiElement& e = elements[static_cast<std::size_t>(i)];
        if (Hittable(e) && Inside(e, uiPoint)) return i;
    }
    return -1;
}

ui::Button* EventSystem::ButtonFor(const ui::Graphic& graphic) {
    for (const SceneObject* o = &graphic.gameObject(); o; o = o->parent()) {
        for (ui::Button* b : o->GetComponents<ui::Button>()) {
            // Disabled buttons are passed over in favour of one further up. A button that is
            // enabled but not interactable is still returned, so it stops the press from reaching
            // a button above it.
            if (b->isActiveAndEnabled()) return b;
        }
        // The root canvas's own buttons have been tried by now; the search does not go above it.
        if (o->GetComponent<Canvas>() && Canvas::RootCanvasOf(*o) == o->GetComponent<Canvas>()) break;
    }
    return nullptr;
}

}  // namespace engine
