/*
 * Turns pointer gestures into input frames for a TestWorld. Each gesture goes through
 * StepWithPointer, which puts one event in one frame, so a press and its release take separate
 * frames. Button taps first find a rect to aim at, then follow the same path by screen position.
 */
#include "ui_input.h"

#include <gtest/gtest.h>

#include "engine/ui/rect_transform.h"

namespace testing_support {

namespace {

void StepWithPointer(TestWorld& world, engine::PointerPhase phase, const glm::vec2& point, int pointerId) {
    engine::InputFrame input;
    input.pointers.push_back(engine::PointerEvent{pointerId, phase, point});
    world.StepWithInput(std::move(input));
}

const engine::RectTransform* AimOf(const engine::ui::Button& button) {
    if (!button.attached()) return nullptr;
    if (auto* rt = button.GetComponent<engine::RectTransform>()) return rt;
    // The target graphic's rect is only the fallback; with neither rect the result is null.
    if (const engine::ui::Graphic* g = button.targetGraphic.get()) return g->rectTransform();
    return nullptr;
}

}  // namespace

void PointerDown(TestWorld& world, const glm::vec2& point, int pointerId) {
    StepWithPointer(world, engine::PointerPhase::Down, point, pointerId);
}
void PointerMove(TestWorld& world, const glm::vec2& point, int pointerId) {
    StepWithPointer(world, engine::PointerPhase::Move, point, pointerId);
}
void PointerUp(TestWorld& world, const glm::vec2& point, int pointerId) {
    StepWithPointer(world, engine::PointerPhase::Up, point, pointerId);
}

void TapAt(TestWorld& world, const glm::vec2& point, int pointerId) {
    PointerDown(world, point, pointerId);
    PointerUp(world, point, pointerId);
}

glm::vec2 ButtonCenter(const engine::ui::Button& button) {
    const engine::RectTransform* rt = AimOf(button);
    // (0, 0) is also a real screen point, so TapButton tests AimOf itself before tapping.
    return rt ? rt->ScreenCenter() : glm::vec2(0.0f);
}

bool TapButton(TestWorld& world, const engine::ui::Button& button) {
    if (!AimOf(button)) {
        ADD_FAILURE() << "TapButton: the button has no rect transform to aim at";
        return false;
    }
    TapAt(world, ButtonCenter(button));
    return true;
}

void PressAndDrag(TestWorld& world, const glm::vec2& from, const glm::vec2& to, int steps, int pointerId) {
    PointerDown(world, from, pointerId);
    // At least one move is sent, which also keeps the division below from dividing by zero.
    const int n = steps < 1 ? 1 : steps;
    for (int i = 1; i <= n; ++i) {
        // The press already covers `from`, so i starts at 1: five steps land at 0.2, 0.4, 0.6, 0.8
        // and 1.0 of the way.
        PointerMove(world, glm::mix(from, to, static_cast<float>(i) / static_cast<float>(n)), pointerId);
    }
    PointerUp(world, to, pointerId);
}

}  // namespace testing_support
