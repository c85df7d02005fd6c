// The world calls only the components that have an Update or a LateUpdate,
// and starts only those that were activated, yet in exactly the order and in
// the frame that a walk of every component in hierarchy order gives.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/found_cache.h"
#include "support/test_world.h"

namespace {

using engine::SceneObject;
using Journal = std::vector<std::string>;

// Notes Start and Update; runs `onStart` / `onUpdate` when given.
class Updater : public engine::ComponentT<Updater> {
public:
    Updater(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void Start() override {
        journal_->push_back(tag_ + ":Start");
        if (onStart) onStart();
    }
    void Update() override {
        journal_->push_back(tag_ + ":Update");
        if (onUpdate) onUpdate();
    }
    std::function<void()> onStart;
    std::function<void()> onUpdate;

private:
    Journal* journal_;
    std::string tag_;
};

// LateUpdate only.
class LateOnly : public engine::ComponentT<LateOnly> {
public:
    LateOnly(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void LateUpdate() override { journal_->push_back(tag_ + ":LateUpdate"); }

private:
    Journal* journal_;
    std::string tag_;
};

// Neither: the world stops calling it after its first frame.
class Quiet : public engine::ComponentT<Quiet> {};

TEST(PhaseOrder, OnlyImplementedPhasesRunInHierarchyOrderAroundQuietComponents) {
    Journal j;
    testing_support::TestWorld w;
    SceneObject& a = w.Object("a");
    a.AddComponent<Quiet>();
    a.AddComponent<Updater>(&j, "a");
    SceneObject& b = a.CreateChild("b");
    b.AddComponent<LateOnly>(&j, "b");
    b.AddComponent<Quiet>();
    SceneObject& c = w.Object("c");
    c.AddComponent<Quiet>();
    c.AddComponent<Updater>(&j, "c");
    c.AddComponent<LateOnly>(&j, "c");
    for (int frame = 0; frame < 3; ++frame) {
        j.clear();
        w.Step();
        Journal expected;
        if (frame == 0) expected = {"a:Start", "c:Start"};
        expected.insert(expected.end(), {"a:Update", "c:Update", "b:LateUpdate", "c:LateUpdate"});
        EXPECT_EQ(j, expected) << "frame " << frame;
    }
    // A quiet component added between two others keeps them in order.
    SceneObject& between = w.Object("between");
    between.SetSiblingIndex(1);
    between.AddComponent<Quiet>();
    between.AddComponent<Updater>(&j, "between");
    j.clear();
    w.Step();
    EXPECT_EQ(j, (Journal{"between:Start", "a:Update", "between:Update", "c:Update", "b:LateUpdate", "c:LateUpdate"}));
}

TEST(PhaseOrder, ObjectActivatedDuringUpdateRunsInTheSamePhaseWhenLaterInOrder) {
    Journal j;
    testing_support::TestWorld w;
    Updater& first = w.ObjectWith<Updater>("first", &j, "first");
    SceneObject& later = w.Object("later");
    later.AddComponent<Updater>(&j, "later");
    w.Step();
    later.SetActive(false);
    first.onUpdate = [&] { later.SetActive(true); };
    j.clear();
    w.Step();
    // Started already, so it is updated in the phase that activated it.
    EXPECT_EQ(j, (Journal{"first:Update", "later:Update"}));
}

struct StartCase {
    const char* name;
    bool laterInOrder;    // the component activated in a Start comes after the one starting
    bool addedInStart;    // it joins the hierarchy in that Start instead of being activated
    Journal firstFrame;
    Journal secondFrame;
};

class StartDuringStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartDuringStart, StartsWhenAWalkOfTheWholeOrderWould) {
    const StartCase& t = GetParam();
    Journal j;
    testing_support::TestWorld w;
    SceneObject& early = w.Object("early");
    SceneObject& starter = w.Object("starter");
    SceneObject& late = w.Object("late");
    SceneObject& target = t.laterInOrder ? late : early;
    Updater& s = starter.AddComponent<Updater>(&j, "starter");
    if (t.addedInStart) {
        s.onStart = [&] { target.AddComponent<Updater>(&j, "target"); };
    } else {
        target.SetActive(false);
        target.AddComponent<Updater>(&j, "target");
        s.onStart = [&] { target.SetActive(true); };
    }
    w.Step();
    EXPECT_EQ(j, t.firstFrame);
    j.clear();
    w.Step();
    EXPECT_EQ(j, t.secondFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StartDuringStart,
    ::testing::Values(
        StartCase{"ActivatedLater", true, false, {"starter:Start", "target:Start", "starter:Update", "target:Update"},
                  {"starter:Update", "target:Update"}},
        StartCase{"ActivatedEarlier", false, false, {"starter:Start", "starter:Update"},
                  {"target:Start", "target:Update", "starter:Update"}},
        // A component new to the hierarchy waits for the next frame wherever it is.
        StartCase{"AddedLater", true, true, {"starter:Start", "starter:Update"},
                  {"target:Start", "starter:Update", "target:Update"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhaseOrder, DisabledBehaviourStartsWhenEnabled) {
    Journal j;
    testing_support::TestWorld w;
    Updater& u = w.ObjectWith<Updater>("u", &j, "u");
    u.SetEnabled(false);
    w.Step(3);
    EXPECT_TRUE(j.empty());
    u.SetEnabled(true);
    w.Step();
    EXPECT_EQ(j, (Journal{"u:Start", "u:Update"}));
}

// What a search finds follows every change of the scene, though the answer is kept.
TEST(PhaseOrder, KeptSearchesFollowTheScene) {
    testing_support::TestWorld w;
    Journal j;
    SceneObject& root = w.Object("root");
    SceneObject& child = root.CreateChild("child");
    Updater& u1 = child.AddComponent<Updater>(&j, "1");
    engine::FoundInChildren<Updater> kept;
    const auto found = [&] { return w->FindObjectsOfType<Updater>(); };
    const auto inRoot = [&] { return kept.Get(root); };
    EXPECT_EQ(found(), std::vector<Updater*>{&u1});
    EXPECT_EQ(inRoot(), std::vector<Updater*>{&u1});

    child.SetActive(false);
    EXPECT_TRUE(found().empty());
    EXPECT_TRUE(inRoot().empty());
    EXPECT_EQ(w->FindObjectsOfType<Updater>(true), std::vector<Updater*>{&u1});

    child.SetActive(true);
    Updater& u0 = root.AddComponent<Updater>(&j, "0");
    EXPECT_EQ(found(), (std::vector<Updater*>{&u0, &u1}));
    EXPECT_EQ(inRoot(), (std::vector<Updater*>{&u0, &u1}));

    w->DestroyImmediate(&u0);
    EXPECT_EQ(found(), std::vector<Updater*>{&u1});
    EXPECT_EQ(inRoot(), std::vector<Updater*>{&u1});

    SceneObject& other = w.Object("other");
    Updater& u2 = other.AddComponent<Updater>(&j, "2");
    child.SetParent(&other);
    EXPECT_EQ(found(), (std::vector<Updater*>{&u2, &u1}));
    EXPECT_TRUE(inRoot().empty());

    // Destroy waits for the end of the frame, but the root leaves the search at once.
    w->Destroy(&other);
    EXPECT_TRUE(found().empty());
    w.Step();
    EXPECT_TRUE(found().empty());

    Updater& u3 = root.AddComponent<Updater>(&j, "3");
    EXPECT_EQ(inRoot(), std::vector<Updater*>{&u3});
}

// A kept search of one subtree is collected again only for a change inside
// it (or of whether the subtree is active), not for changes elsewhere.
TEST(PhaseOrder, KeptSubtreeSearchLooksAgainOnlyForChangesInsideIt) {
    testing_support::TestWorld w;
    Journal j;
    SceneObject& root = w.Object("root");
    SceneObject& inside = root.CreateChild("inside");
    Updater& u1 = inside.AddComponent<Updater>(&j, "1");
    SceneObject& elsewhere = w.Object("elsewhere");
    engine::FoundInChildren<Updater> kept;
    EXPECT_EQ(kept.Get(root), std::vector<Updater*>{&u1});
    const std::uint64_t before = root.subtreeVersion();

    // Changes outside the subtree leave its version alone.
    elsewhere.AddComponent<Updater>(&j, "x");
    elsewhere.CreateChild("more");
    elsewhere.SetActive(false);
    EXPECT_EQ(root.subtreeVersion(), before);

    struct Case {
        const char* change;
        std::function<void()> make;
        std::vector<Updater*> expected;
    };
    Updater* u2 = nullptr;
    SceneObject* grandchild = nullptr;
    const std::vector<Case> cases = {
        {"an inner object switched off", [&] { inside.SetActive(false); }, {}},
        {"switched on again", [&] { inside.SetActive(true); }, {&u1}},
        {"a component added deep inside",
         [&] {
             grandchild = &inside.CreateChild("grandchild");
             u2 = &grandchild->AddComponent<Updater>(&j, "2");
         },
         {&u1, nullptr}},
        {"the component destroyed", [&] { w->DestroyImmediate(u2); }, {&u1}},
        {"an object moved in from elsewhere",
         [&] {
             elsewhere.SetActive(true);
             SceneObject& moved = w.Object("moved");
             u2 = &moved.AddComponent<Updater>(&j, "3");
             moved.SetParent(grandchild);
         },
         {&u1, nullptr}},
        {"the inner object destroyed", [&] { w->DestroyImmediate(&inside); }, {}},
    };
    for (const Case& c : cases) {
        const std::uint64_t version = root.subtreeVersion();
        c.make();
        EXPECT_NE(root.subtreeVersion(), version) << c.change;
        std::vector<Updater*> expected = c.expected;
        for (Updater*& e : expected) {
            if (!e) e = u2;
        }
        EXPECT_EQ(kept.Get(root), expected) << c.change;
    }
    // Its parent switched off hides the whole subtree, though nothing in it changed.
    SceneObject& holder = w.Object("holder");
    SceneObject& below = holder.CreateChild("below");
    Updater& u4 = below.AddComponent<Updater>(&j, "4");
    engine::FoundInChildren<Updater> keptBelow;
    EXPECT_EQ(keptBelow.Get(below), std::vector<Updater*>{&u4});
    holder.SetActive(false);
    EXPECT_TRUE(keptBelow.Get(below).empty());
    holder.SetActive(true);
    EXPECT_EQ(keptBelow.Get(below), std::vector<Updater*>{&u4});
}

// A subtree whose components have all started and have no phase is skipped
// by the walk of the hierarchy order; whatever comes into it later (a new
// component, an object moved in, a copy) is still started and updated in
// hierarchy order.
TEST(PhaseOrder, AQuietSubtreeIsSkippedYetWhatJoinsItRunsInOrder) {
    testing_support::TestWorld w;
    Journal j;
    SceneObject& first = w.Object("first");
    first.AddComponent<Updater>(&j, "a");
    SceneObject& quiet = w.Object("quiet");
    SceneObject& deep = quiet.CreateChild("deep").CreateChild("deeper");
    deep.AddComponent<Quiet>();
    quiet.AddComponent<Quiet>();
    SceneObject& last = w.Object("last");
    last.AddComponent<Updater>(&j, "z");
    w.Step();
    w.Step();
    j.clear();

    deep.AddComponent<Updater>(&j, "deep");
    w.Step();
    EXPECT_EQ(j, (Journal{"deep:Start", "a:Update", "deep:Update", "z:Update"}));
    j.clear();

    SceneObject& mover = w.Object("mover");
    mover.AddComponent<LateOnly>(&j, "moved");
    mover.SetParent(&quiet);
    SceneObject& tpl = w->CreateTemplate("tpl");
    tpl.AddComponent<Updater>(&j, "copy");
    engine::Instantiate(&tpl, &quiet.GetChild(0));
    w.Step();
    EXPECT_EQ(j, (Journal{"copy:Start", "a:Update", "deep:Update", "copy:Update", "z:Update", "moved:LateUpdate"}));
    j.clear();

    // Moved out again, and destroyed: gone from the order.
    mover.SetParent(nullptr);
    w->DestroyImmediate(&deep);
    w.Step();
    EXPECT_EQ(j, (Journal{"a:Update", "copy:Update", "z:Update", "moved:LateUpdate"}));
}

}  // namespace
