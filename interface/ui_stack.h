#pragma once
// Lines up the active children of its object at a fixed spacing, top-down or
// left to right and centred across, so parts built at run time (the bonuses
// bar's buttons, the round pips) keep their places.

#include "engine/core/scene_object.h"

namespace Pendra {

class UIStack : public engine::ComponentT<UIStack> {
public:
    enum class Direction { Down, Right };

    Direction direction = Direction::Down;
    // Distance between the centres of two neighbours, in canvas units.
    float spacing = 100.0f;

    void LateUpdate() override;
    // The canvas lays the stack out before it arranges: it needs the frame after an arrangement that moved a child.
    bool WouldActNow() const override { return _moved; }
    // Places the children now; true when one of them moved.
    bool Arrange() const;

private:
    bool _moved = true;
};

}  // namespace Pendra
