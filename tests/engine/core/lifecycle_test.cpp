/*
 * Records the lifecycle calls a component receives as strings in a journal and compares the whole
 * list, so a missing, extra or misplaced call fails the test. Awake and OnEnable come as soon as a
 * component is active, while Step runs one frame: pending Starts, then the Updates, then the
 * LateUpdates, then the destructions asked for meanwhile. Tests often clear the journal between
 * steps to look at a single frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

using engine::SceneObject;

// Writes every lifecycle call into a shared journal as "<tag>:<call>".
class Recorder : public engine::ComponentT<Recorder> {
public:
    // The journal is borrowed through a plain pointer and written to as late as OnDestroy, so it
    // must outlive the component and the world holding it.
    Recorder(std::vector<std::string>* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

private:
    void Note(const char* call) { journal_->push_back(tag_ + ":" + call); }
    std::vector<std::string>* journal_;
    std::string tag_;
};

using Journal = std::vector<std::string>;

TEST(Lifecycle, AwakeAndEnableAtOnceStartAtNextFrameThenUpdates) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    // The object is active, so Awake and OnEnable have both run by the time AddComponent returns.
    w.Object("a").AddComponent<Recorder>(&j, "a");
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable"}));
    j.clear();
    w.Step();
    EXPECT_EQ(j, (Journal{"a:Start", "a:Update", "a:LateUpdate"}));
    j.clear();
    w.Step();
    EXPECT_EQ(j, (Journal{"a:Update", "a:LateUpdate"}));
}

TEST(Lifecycle, UpdatesRunInHierarchyOrder) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    SceneObject& root1 = w.Object("r1");
    SceneObject& root2 = w.Object("r2");
    // The recorders are added in a different order than expected below: r2 comes first here but
    // last in the frame. The order follows the tree, a root, then its child, then the next root,
    // and each phase finishes for all objects before the next begins.
    root2.AddComponent<Recorder>(&j, "r2");
    SceneObject& child = root1.CreateChild("c");
    root1.AddComponent<Recorder>(&j, "r1");
    child.AddComponent<Recorder>(&j, "c");
    // This first frame uses up the Start calls, so the journal compared below holds nothing but
    // updates.
    w.Step();
    j.clear();
    w.Step();
    EXPECT_EQ(j, (Journal{"r1:Update", "c:Update", "r2:Update", "r1:LateUpdate", "c:LateUpdate", "r2:LateUpdate"}));
}

TEST(Lifecycle, InactiveObjectAwakesOnFirstActivationOnly) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    SceneObject& parent = w.Object("p");
    // Switching off the parent is enough: the child's own state is never changed, yet it counts as
    // inactive and its recorder stays silent.
    parent.SetActive(false);
    SceneObject& child = parent.CreateChild("c");
    child.AddComponent<Recorder>(&j, "c");
    w.Step(3);
    EXPECT_TRUE(j.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"c:Awake", "c:OnEnable"}));
    // Switching off and on again repeats OnDisable and OnEnable but not Awake.
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(j, (Journal{"c:Awake", "c:OnEnable", "c:OnDisable", "c:OnEnable"}));
    j.clear();
    // Start is still owed after two activations, and it comes exactly once.
    w.Step();
    EXPECT_EQ(j, (Journal{"c:Start", "c:Update", "c:LateUpdate"}));
}

TEST(Lifecycle, DisabledBehaviourAwakesButIsNotEnabledNorUpdated) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    SceneObject& o = w.Object("o");
    // The object is made inactive first so that the component can be disabled before it awakes; on
    // an active object, AddComponent would already have called OnEnable.
    o.SetActive(false);
    auto& r = o.AddComponent<Recorder>(&j, "o");
    r.SetEnabled(false);
    o.SetActive(true);
    EXPECT_EQ(j, (Journal{"o:Awake"}));
    w.Step();
    EXPECT_EQ(j, (Journal{"o:Awake"}));
    // OnEnable follows from enabling, but Start waits for a component's first frame as an enabled
    // one, even though it awoke earlier.
    r.SetEnabled(true);
    w.Step();
    EXPECT_EQ(j, (Journal{"o:Awake", "o:OnEnable", "o:Start", "o:Update", "o:LateUpdate"}));
}

TEST(Lifecycle, TemplatesNeverAwakeNorUpdate) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    SceneObject& t = w->CreateTemplate("tpl");
    t.AddComponent<Recorder>(&j, "t");
    t.CreateChild("c").AddComponent<Recorder>(&j, "tc");
    w.Step(2);
    EXPECT_TRUE(j.empty());
    EXPECT_TRUE(t.isTemplate());
    EXPECT_TRUE(t.GetChild(0).isTemplate());
    // A template counts as inactive although nothing here switched it off.
    EXPECT_FALSE(t.activeInHierarchy());
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrameAndHandlesReadNone) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    SceneObject& o = w.Object("o");
    auto& parentRec = o.AddComponent<Recorder>(&j, "o");
    o.CreateChild("c").AddComponent<Recorder>(&j, "c");
    w.Step();
    engine::Ref<SceneObject> handle(o);
    engine::Ref<Recorder> recHandle(parentRec);
    j.clear();

    // Destroyed from inside an Update: the frame finishes first.
    class Killer : public engine::ComponentT<Killer> {
    public:
        explicit Killer(engine::Ref<SceneObject> victim) : victim_(std::move(victim)) {}
        void Update() override { engine::Destroy(victim_); }
        engine::Ref<SceneObject> victim_;
    };
    // This root comes after "o", so the victim has already updated when Destroy is called. Its
    // LateUpdate still follows, and then the whole tree is disabled before any part of it gets
    // OnDestroy.
    w.Object("killer").AddComponent<Killer>(handle);
    w.Step();  // the killer starts and updates: destruction at the end of this frame
    EXPECT_EQ(j, (Journal{"o:Update", "c:Update", "o:LateUpdate", "c:LateUpdate", "o:OnDisable", "c:OnDisable",
                          "o:OnDestroy", "c:OnDestroy"}));
    EXPECT_FALSE(handle);
    EXPECT_FALSE(recHandle);
    EXPECT_EQ(handle.get(), nullptr);
    // The killer's own object is the one root left.
    EXPECT_EQ(w->SceneRoots().size(), 1u);
}

TEST(Lifecycle, DestroyTwiceAndDestroyNoneAreIgnored) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    SceneObject& o = w.Object("o");
    o.AddComponent<Recorder>(&j, "o");
    // Both requests fall before the same end of frame and must lead to a single OnDestroy. None,
    // as a pointer or as an empty handle, is ignored without logging an error.
    engine::Destroy(&o);
    engine::Destroy(&o);
    engine::Destroy(static_cast<SceneObject*>(nullptr));
    w.Step();
    engine::Destroy(engine::Ref<SceneObject>());
    w.Step();
    EXPECT_EQ(std::count(j.begin(), j.end(), "o:OnDestroy"), 1);
    EXPECT_EQ(w.ErrorCount(), 0);
}

TEST(Lifecycle, DestroyComponentAloneKeepsTheObject) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    SceneObject& o = w.Object("o");
    auto& r = o.AddComponent<Recorder>(&j, "o");
    engine::Ref<Recorder> handle(r);
    w.Step();
    // Called between frames, the request waits for the end of the next one, so the handle still
    // finds its component here.
    engine::Destroy(&r);
    EXPECT_TRUE(handle);  // until the end of the frame
    w.Step();
    EXPECT_FALSE(handle);
    EXPECT_EQ(o.GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(o.alive());
}

TEST(Lifecycle, DestroyImmediateInsideUpdateIsSafeForLaterComponents) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    SceneObject& victim = w.Object("victim");
    class Immediate : public engine::ComponentT<Immediate> {
    public:
        explicit Immediate(engine::Ref<SceneObject> v) : v_(std::move(v)) {}
        // Removes the victim while the frame is still working through its updates, so the
        // components due later must be skipped once they are gone.
        void Update() override { engine::DestroyImmediate(v_.get()); }
        engine::Ref<SceneObject> v_;
    };
    SceneObject& first = w.Object("first");
    // Put the killer first in hierarchy order.
    first.SetSiblingIndex(0);
    first.AddComponent<Immediate>(engine::Ref<SceneObject>(victim));
    victim.AddComponent<Recorder>(&j, "v");
    w.Step();
    // Started in this frame's Start step, gone before its Update.
    EXPECT_EQ(j, (Journal{"v:Awake", "v:OnEnable", "v:Start", "v:OnDisable", "v:OnDestroy"}));
    EXPECT_EQ(w->SceneRoots().size(), 1u);
}

TEST(Lifecycle, QuitReachesEveryAwokenComponentOnce) {
    Journal j;  // outlives the world, whose teardown still reports
    TestWorld w;
    w.Object("a").AddComponent<Recorder>(&j, "a");
    w.Step();
    j.clear();
    // The second call must add nothing to the journal.
    w->Quit();
    w->Quit();
    EXPECT_EQ(j, (Journal{"a:OnApplicationQuit"}));
}

TEST(Lifecycle, WorldTeardownDisablesAndDestroysWhatLives) {
    // Declared outside the inner block so it can be read once the world is gone. No frame runs, so
    // there is no Start, yet OnDisable and OnDestroy still follow.
    Journal j;
    {
        TestWorld w;
        w.Object("a").AddComponent<Recorder>(&j, "a");
    }
    EXPECT_EQ(j, (Journal{"a:Awake", "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

}  // namespace
