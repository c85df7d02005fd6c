/*
 * Checks how a manager component takes over a model's animator, swaps its clips and fires its
 * triggers. Each test builds a small model whose clips hold its head at a height of their own,
 * adds the manager, steps the world and reads the head's height to learn which clip is playing.
 * The model has to be complete before the manager is added, because the manager looks for its
 * animator at that point.
 */
#include <gtest/gtest.h>

#include <memory>

#include "presentation/animator_manager.h"
#include "support/test_world.h"

namespace {

using Pendra::AnimatorManager;

// A clip that puts the model's "Head" at one height for its whole length.
engine::AnimationClipPtr HeadAt(const std::string& name, float height, float length, bool loop) {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = name;
    clip->length = length;
    clip->loop = loop;
    engine::AnimationTrack track;
    track.path = "Head";
    track.property = engine::AnimatedProperty::Position;
    // Both keys hold the same height, so the head reads the same at whatever moment of the clip a
    // test samples it.
    track.keys = {{0.0f, {0.0f, height, 0.0f, 0.0f}}, {length, {0.0f, height, 0.0f, 0.0f}}};
    clip->tracks.push_back(track);
    return clip;
}

// The two states differ in height, 1 for Idle and 2 for Yes, so the head's position alone tells
// them apart.
std::shared_ptr<engine::AnimatorController> Reactions() {
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->AddState("Idle", HeadAt("Idle", 1.0f, 1.0f, true));
    controller->AddState("Yes", HeadAt("Yes", 2.0f, 0.5f, false));
    controller->AddTrigger("Yes");
    controller->AddTransition("", "Yes", "Yes");
    controller->SetDefaultState("Idle");
    return controller;
}

// The head hangs under the object with the animator, because the clips' path "Head" is looked up
// from there. The pointers refer to objects of the world, so the world must outlive the model.
struct Model {
    explicit Model(TestWorld& world, bool animatorBelow) {
        root = &world.Object("Challenger");
        engine::SceneObject& body = animatorBelow ? world.Object("Body", root) : *root;
        head = &world.Object("Head", &body);
        animator = &body.AddComponent<engine::Animator>();
        animator->SetRuntimeAnimatorController(Reactions());
    }
    engine::SceneObject* root = nullptr;
    engine::SceneObject* head = nullptr;
    engine::Animator* animator = nullptr;
};

TEST(AnimatorManager, ManagesTheAnimatorBelowWhenItsObjectHasNone) {
    TestWorld world;
    Model model(world, true);
    auto& manager = model.root->AddComponent<AnimatorManager>();
    EXPECT_EQ(manager.animator.get(), model.animator);
    ASSERT_TRUE(manager.overrideController());
    // The manager has put its own controller into the animator as soon as it is added, before any
    // step.
    EXPECT_EQ(model.animator->runtimeAnimatorController(), manager.overrideController());
    world.Step();
    EXPECT_FLOAT_EQ(model.head->transform().localPosition().y, 1.0f) << "the original clips still play";
}

TEST(AnimatorManager, ChangeClipSwapsAClipByNameWhileItPlays) {
    TestWorld world;
    Model model(world, false);
    auto& manager = model.root->AddComponent<AnimatorManager>();
    world.Step();
    // The first argument names the clip being replaced; the new clip's own name, Idle2, plays no
    // part in the lookup.
    manager.ChangeClip("Idle", HeadAt("Idle2", 3.0f, 1.0f, true));
    world.Step();
    EXPECT_FLOAT_EQ(model.head->transform().localPosition().y, 3.0f);
}

TEST(AnimatorManager, AfterSetAnimatorClipChangesActOnTheNewController) {
    TestWorld world;
    Model model(world, false);
    auto& manager = model.root->AddComponent<AnimatorManager>();
    auto other = std::make_shared<engine::AnimatorController>();
    other->AddState("Idle", HeadAt("Rest", 5.0f, 1.0f, true));
    manager.SetAnimator(other);
    world.Step();
    EXPECT_FLOAT_EQ(model.head->transform().localPosition().y, 5.0f);
    // Here the state is called Idle but its clip Rest, which shows that clips are found by clip
    // name and not by state name.
    manager.ChangeClip("Rest", HeadAt("Stretch", 6.0f, 1.0f, true));
    world.Step();
    EXPECT_FLOAT_EQ(model.head->transform().localPosition().y, 6.0f);
}

TEST(AnimatorManager, TriggersOnlyInOrOutsideTheNamedState) {
    TestWorld world;
    Model model(world, false);
    auto& manager = model.root->AddComponent<AnimatorManager>();
    world.Step();
    const int yes = engine::Animator::StringToHash("Yes");

    manager.TriggerOnlyOn("Yes", yes);
    world.Step();
    EXPECT_TRUE(model.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "not in Yes: no trigger";

    manager.TriggerNotOn("Idle", yes);
    world.Step();
    EXPECT_TRUE(model.animator->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "in Idle: no trigger";

    // The two calls before must have left no trigger set, or one of their steps would already have
    // led to Yes.
    manager.TriggerOnlyOn("Idle", yes);
    world.Step();
    EXPECT_TRUE(model.animator->GetCurrentAnimatorStateInfo(0).IsName("Yes"));
    EXPECT_FLOAT_EQ(model.head->transform().localPosition().y, 2.0f);

    manager.TriggerNotOn("Idle", yes);
    // Checked without another step, since a step could use the trigger up.
    EXPECT_TRUE(model.animator->IsTriggerSet(yes)) << "in Yes, so not in Idle: set";
}

TEST(AnimatorManager, AModelWithoutAnAnimatorSaysSo) {
    TestWorld world;
    engine::SceneObject& statue = world.Object("Statue");
    auto& manager = statue.AddComponent<AnimatorManager>();
    EXPECT_TRUE(world.HasError("Statue"));
    // With no animator to act on, these calls must simply return; the trigger number is arbitrary.
    manager.ChangeClip("Idle", HeadAt("Idle", 1.0f, 1.0f, true));
    manager.TriggerOnlyOn("Idle", 1);
    EXPECT_FALSE(manager.animator);
}

}  // namespace
