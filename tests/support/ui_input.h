#pragma once
// Pointer input for tests, through the World's real input path, the way a
// player's finger arrives: a press in one frame, the release in the next.
// Points are screen pixels, origin top-left, y down.

#include <glm/glm.hpp>

#include "engine/ui/button.h"
#include "test_world.h"

namespace testing_support {

// Press at `point` in one frame and release there in the next.
void TapAt(TestWorld& world, const glm::vec2& point, int pointerId = 0);
// Taps the centre of the button's rect (its target graphic's when the button
// object has no rect). Returns false, with a test failure, when the button has
// no rect to aim at.
bool TapButton(TestWorld& world, const engine::ui::Button& button);
// The screen point at the centre of the button's rect.
glm::vec2 ButtonCenter(const engine::ui::Button& button);
// Press at `from`, move to `to` over `steps` frames, release at `to`.
void PressAndDrag(TestWorld& world, const glm::vec2& from, const glm::vec2& to, int steps = 5, int pointerId = 0);

// Single events, one frame each.
void PointerDown(TestWorld& world, const glm::vec2& point, int pointerId = 0);
void PointerMove(TestWorld& world, const glm::vec2& point, int pointerId = 0);
void PointerUp(TestWorld& world, const glm::vec2& point, int pointerId = 0);

}  // namespace testing_support
