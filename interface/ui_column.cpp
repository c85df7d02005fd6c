/*
 * Lays the children out afresh on each late update, so one that is switched off leaves no gap.
 */
#include "interface/ui_column.h"

#include "engine/ui/rect_transform.h"

namespace Pendra {

void UIColumn::LateUpdate() { Arrange(); }

void UIColumn::Arrange() const {
    int row = 0;
    const engine::SceneObject& column = gameObject();
    for (std::size_t i = 0; i < column.childCount(); ++i) {
        const engine::SceneObject& child = column.GetChild(i);
        auto* rect = child.GetComponent<engine::RectTransform>();
        if (!rect || !child.activeSelf()) continue;
        rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
        // Centres start half a spacing down: at spacing 100 the first two rows sit at -50 and
        // -150.
        rect->SetAnchoredPosition({0.0f, -spacing * (static_cast<float>(row) + 0.5f)});
        ++row;
    }
}

}  // namespace Pendra
