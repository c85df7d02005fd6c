#include "interface/ui_stack.h"

#include "engine/ui/rect_transform.h"

namespace Pendra {

void UIStack::LateUpdate() { Arrange(); }

void UIStack::Arrange() const {
    const bool down = direction == Direction::Down;
    int place = 0;
    const engine::SceneObject& stack = gameObject();
    for (std::size_t i = 0; i < stack.childCount(); ++i) {
        const engine::SceneObject& child = stack.GetChild(i);
        auto* rect = child.GetComponent<engine::RectTransform>();
        if (!rect || !child.activeSelf()) continue;
        const float along = spacing * (static_cast<float>(place) + 0.5f);
        if (down) {
            rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
            rect->SetAnchoredPosition({0.0f, -along});
        } else {
            rect->anchorMin = rect->anchorMax = {0.0f, 0.5f};
            rect->SetAnchoredPosition({along, 0.0f});
        }
        ++place;
    }
}

}  // namespace Pendra
