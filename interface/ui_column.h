#pragma once
// Stacks the active children of its object top-down at a fixed spacing,
// centred across, so buttons built at run time (the bonuses bar's) line up.

#include "engine/core/scene_object.h"

namespace Pendra {

class UIColumn : public engine::ComponentT<UIColumn> {
public:
    // Distance between the centres of two neighbours, in canvas units.
    float spacing = 100.0f;

    void LateUpdate() override;
    // Places the children now.
    void Arrange() const;
};

}  // namespace Pendra
