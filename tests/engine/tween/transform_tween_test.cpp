/*
 * Runs transform tweens in a test world and checks where they stand part way and at the end.
 * Tweens only move on when the world is stepped; three steps are half of 0.2 seconds, so a step is
 * a thirtieth of a second.
 */
#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

using engine::SceneObject;

// Compares by component, so a failure names the axis that is off, though it is reported at the
// line in here and not at the caller's.
void ExpectVec(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTweens, MoveScaleAndLocalMoveLandOnTheirEnds) {
    TestWorld w;
    SceneObject& parent = w.Object("p");
    parent.transform().SetPosition({10, 0, 0});
    SceneObject& o = parent.CreateChild("o");
    o.transform().DOMove({1, 2, 3}, 0.2f);
    o.transform().DOScale(2.0f, 0.2f);
    w.StepSeconds(0.2f);
    ExpectVec(o.transform().position(), {1, 2, 3});
    // The move aims at a world position: under a parent at x = 10, world x = 1 is local x = 1 - 10
    // = -9.
    ExpectVec(o.transform().localPosition(), {-9, 2, 3});
    ExpectVec(o.transform().localScale(), {2, 2, 2});
    o.transform().DOLocalMoveY(5.0f, 0.1f);
    w.StepSeconds(0.1f);
    ExpectVec(o.transform().localPosition(), {-9, 5, 3});
}

TEST(TransformTweens, RotateFastTakesTheShortWayBeyond360MakesFullTurns) {
    TestWorld w;
    SceneObject& fast = w.Object("fast");
    SceneObject& turns = w.Object("turns");
    fast.transform().SetEulerAngles({0, 350, 0});
    // Linear, so that half the time means half the angle: 350 + 20 / 2 = 360.
    fast.transform().DORotate({0, 10, 0}, 0.2f).SetEase(engine::Ease::Linear);
    turns.transform().DORotate({0, 720, 0}, 0.2f, engine::RotateMode::FastBeyond360).SetEase(engine::Ease::Linear);
    w.Step(3);  // half way
    EXPECT_NEAR(fast.transform().eulerAngles().y, 0.0f, 0.01f);  // through 0, not back through 180
    EXPECT_NEAR(turns.transform().eulerAngles().y, 0.0f, 0.01f);  // 360: one full turn done
    w.Step(3);
    EXPECT_NEAR(fast.transform().eulerAngles().y, 10.0f, 0.01f);
}

TEST(TransformTweens, PunchesAndShakesComeBackToRest) {
    TestWorld w;
    // A fixed seed makes the shake repeat exactly, so the midway check cannot fail by chance.
    w->random().SetSeed(7);
    SceneObject& o = w.Object("o");
    o.transform().SetLocalPosition({1, 1, 1});
    o.transform().DOPunchScale({0.3f, 0.3f, 0.3f}, 0.3f);
    o.transform().DOShakePosition(0.3f, 0.5f, 20);
    w.Step(4);
    const glm::vec3 midway = o.transform().localPosition();
    EXPECT_GT(glm::length(midway - glm::vec3(1, 1, 1)), 1e-3f);
    // Four steps, about 0.13 seconds, have already passed, so another 0.3 takes both tweens beyond
    // their end.
    w.StepSeconds(0.3f);
    ExpectVec(o.transform().localPosition(), {1, 1, 1});
    ExpectVec(o.transform().localScale(), {1, 1, 1});
}

TEST(TransformTweens, JumpHopsAndLands) {
    TestWorld w;
    SceneObject& o = w.Object("o");
    o.transform().DOJump({4, 0, 0}, 2.0f, 1, 0.2f);
    w.Step(3);
    // One hop peaks at half time, at the jump's full height of 2, while x has covered 2 of its 4
    // units.
    EXPECT_NEAR(o.transform().position().y, 2.0f, 1e-3f);
    EXPECT_NEAR(o.transform().position().x, 2.0f, 1e-3f);
    w.Step(3);
    ExpectVec(o.transform().position(), {4, 0, 0});
}

}  // namespace
