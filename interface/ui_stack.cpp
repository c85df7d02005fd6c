/*
 * Places the active children on each late update and keeps in _moved whether that changed
 * anything, which WouldActNow then reports.
 */
#include "interface/ui_stack.h"

#include "engine/ui/rect_transform.h"

namespace Pendra {

void UIStack::LateUpdate() { _moved = Arrange(); }

bool UIStack::Arrange() const {
    const bool down = direction == Direction::Down;
    int place = 0;
    bool moved = false;
    const engine::SceneObject& stack = gameObject();
    for (std::size_t i = 0; i < stack.childCount(); ++i) {
        const engine::SceneObject& child = stack.GetChild(i);
        auto* rect = child.GetComponent<engine::RectTransform>();
        if (!rect || !child.activeSelf()) continue;
        // At spacing 100, places 0 and 1 lie at 50 and 150; Down negates this to go below the top
        // edge.
        const float along = spacing * (static_cast<float>(place) + 0.5f);
        const glm::vec2 anchor = down ? glm::vec2{0.5f, 1.0f} : glm::vec2{0.0f, 0.5f};
        // Read before the anchors change, since the comparison further down needs the old
        // position.
        const glm::vec3 before = child.transform().localPosition();
        moved = moved || rect->anchorMin != anchor || rect->anchorMax != anchor;
        rect->anchorMin = rect->anchorMax = anchor;
        rect->SetAnchoredPosition(down ? glm::vec2{0.0f, -along} : glm::vec2{along, 0.0f});
        moved = moved || child.transform().localPosition() != before;
        ++place;
    }
    return moved;
}

}  // namespace Pendra
