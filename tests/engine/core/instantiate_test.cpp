/*
 * Checks what a copied object tree shares with its original: references inside the tree move to
 * the copies, references leading outside keep their target, and plain values carry over. Character
 * and Trap refer to each other, so redirection shows in both directions, and Fixture builds them
 * into a template whose own components never awake. Each copy is searched for its components,
 * which are then compared by address with those of the original. The closing tests exercise
 * handles without copying: equality, casting and access through none.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

using engine::Ref;
using engine::SceneObject;

// Declared ahead because Character and Trap hold references to each other.
class Trap;

class Character : public engine::ComponentT<Character> {
public:
    void Awake() override { ++awakes; }
    void Start() override { ++starts; }
    Ref<Trap> trap;               // inside the copied tree
    Ref<SceneObject> outside;     // outside it
    // References held in a container have to be redirected just like single members.
    std::vector<Ref<Character>> friends;
    engine::Event<int> clicked;
    int hp = 3;
    int awakes = 0;
    int starts = 0;
};

class Trap : public engine::ComponentT<Trap> {
public:
    Ref<Character> standing;
};

struct Fixture {
    TestWorld w;
    SceneObject* tpl = nullptr;
    SceneObject* elsewhere = nullptr;
    Character* character = nullptr;
    Trap* trap = nullptr;
    std::vector<int> calls;

    // Builds pfCharacter > trap > body, with Trap on the middle object and Character on the
    // innermost. The object named elsewhere is an ordinary scene object outside that tree, so a
    // reference to it must survive copying unchanged.
    Fixture() {
        elsewhere = &w.Object("elsewhere");
        tpl = &w->CreateTemplate("pfCharacter");
        SceneObject& trapObject = tpl->CreateChild("trap");
        trap = &trapObject.AddComponent<Trap>();
        character = &trapObject.CreateChild("body").AddComponent<Character>();
        character->trap = Ref<Trap>(trap);
        character->outside = Ref<SceneObject>(*elsewhere);
        // The character is its own friend, so the copy's list must hold the copy.
        character->friends.push_back(Ref<Character>(character));
        character->hp = 7;
        trap->standing = Ref<Character>(character);
        // The target arrives as a parameter, so the hp read belongs to whichever character the
        // listener is bound to. With hp 7 and an argument of 2 it records 702.
        character->clicked.AddPersistentListener(*character, std::function<void(Character&, int)>(
                                                                 [this](Character& c, int v) { calls.push_back(c.hp * 100 + v); }));
        // Records the negated argument, so this listener's calls can be told from the persistent
        // one's in the same list.
        character->clicked.AddListener([this](int v) { calls.push_back(-v); });
    }
};

TEST(Instantiate, ReferencesInsideFollowTheCopyOutsideKeepTheirTarget) {
    Fixture f;
    SceneObject* copy = engine::Instantiate(f.tpl);
    ASSERT_NE(copy, nullptr);
    auto* copyCharacter = copy->GetComponentInChildren<Character>();
    auto* copyTrap = copy->GetComponentInChildren<Trap>();
    ASSERT_NE(copyCharacter, nullptr);
    ASSERT_NE(copyTrap, nullptr);
    EXPECT_NE(copyCharacter, f.character);
    EXPECT_EQ(copyCharacter->trap.get(), copyTrap);
    EXPECT_EQ(copyTrap->standing.get(), copyCharacter);
    ASSERT_EQ(copyCharacter->friends.size(), 1u);
    EXPECT_EQ(copyCharacter->friends[0].get(), copyCharacter);
    EXPECT_EQ(copyCharacter->outside.get(), f.elsewhere);
    EXPECT_EQ(copyCharacter->hp, 7);
    // The template's own references are untouched.
    EXPECT_EQ(f.character->trap.get(), f.trap);
    EXPECT_EQ(f.trap->standing.get(), f.character);
}

// A copy can leave parts of the original out: they are not copied, and a
// reference of the copy into them reads none instead of reaching the original.
TEST(Instantiate, APartLeftOutIsNotCopiedAndReferencesIntoItReadNone) {
    Fixture f;
    SceneObject& spare = f.tpl->CreateChild("spare");
    Trap& spareTrap = spare.CreateChild("deep").AddComponent<Trap>();
    // Adds a second friend that lives inside the part to be left out; the first one stays inside
    // the copied part.
    f.character->friends.push_back(Ref<Character>(spare.AddComponent<Character>()));
    spareTrap.standing = Ref<Character>(f.character);

    // The predicate answers true for an object to leave out, and everything below it goes too:
    // "deep" never matches the name, yet it is missing from the copy.
    SceneObject* copy =
        engine::InstantiateLeavingOut(f.tpl, f.elsewhere, [](const SceneObject& source) { return source.name == "spare"; });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FindDescendant("spare"), nullptr);
    EXPECT_EQ(copy->FindDescendant("deep"), nullptr);
    // Passing true includes inactive objects, so a trap that was copied but switched off would be
    // counted as well.
    EXPECT_EQ(copy->GetComponentsInChildren<Trap>(true).size(), 1u);
    auto* copyCharacter = copy->GetComponentInChildren<Character>();
    ASSERT_NE(copyCharacter, nullptr);
    ASSERT_EQ(copyCharacter->friends.size(), 2u);
    EXPECT_EQ(copyCharacter->friends[0].get(), copyCharacter);
    EXPECT_FALSE(copyCharacter->friends[1]) << "a reference into the part left out must not reach the original";
    EXPECT_EQ(copyCharacter->outside.get(), f.elsewhere);
    EXPECT_EQ(copyCharacter->trap.get(), copy->GetComponentInChildren<Trap>());
    // The original keeps all of itself, and a whole copy still takes everything.
    EXPECT_NE(f.tpl->FindDescendant("deep"), nullptr);
    EXPECT_NE(engine::Instantiate(f.tpl)->FindDescendant("deep"), nullptr);
    // The copy's own kept search sees what it holds.
    f.w.Step();
    EXPECT_EQ(copyCharacter->starts, 1);
}

TEST(Instantiate, CopyAwakesAtOnceAndStartsNextFrameTemplateNever) {
    Fixture f;
    // The second argument becomes the copy's parent. It is a live scene object, so the copy awakes
    // before the call returns, while Start waits for the next Step.
    SceneObject* copy = engine::Instantiate(f.tpl, f.elsewhere);
    auto* c = copy->GetComponentInChildren<Character>();
    EXPECT_EQ(c->awakes, 1);
    EXPECT_EQ(c->starts, 0);
    EXPECT_EQ(copy->parent(), f.elsewhere);
    EXPECT_FALSE(copy->isTemplate());
    f.w.Step();
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(f.character->awakes, 0);
}

TEST(Instantiate, InactiveCopyWaitsForActivation) {
    Fixture f;
    // The copy inherits the inactive state, so it is created without Awake. The plain component
    // search skips inactive objects and finds nothing, which is why the first lookup passes true.
    f.tpl->SetActive(false);
    SceneObject* copy = engine::Instantiate(f.tpl);
    auto* c = copy->GetComponentInChildren<Character>(true);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(copy->GetComponentInChildren<Character>(), nullptr);
    EXPECT_EQ(c->awakes, 0);
    copy->SetActive(true);
    EXPECT_EQ(c->awakes, 1);
}

TEST(Instantiate, RuntimeListenersStayBehindPersistentOnesFollowTheCopy) {
    Fixture f;
    SceneObject* copy = engine::Instantiate(f.tpl);
    auto* c = copy->GetComponentInChildren<Character>();
    // Giving the copy a different hp shows which character the listener reads: 9 * 100 + 1 = 901,
    // where a listener still bound to the template would record 701.
    c->hp = 9;
    c->clicked.Invoke(1);
    // Only the persistent listener, bound to the copy (hp 9), ran.
    EXPECT_EQ(f.calls, (std::vector<int>{901}));
    f.calls.clear();
    // The template keeps both listeners, called in the order they were added: 7 * 100 + 2 = 702,
    // then -2.
    f.character->clicked.Invoke(2);
    EXPECT_EQ(f.calls, (std::vector<int>{702, -2}));
}

TEST(Instantiate, ComponentOverloadReturnsTheCopysComponent) {
    Fixture f;
    // Given a component, the copy covers that component's object and what lies below it, and the
    // result is the matching component on the new object.
    Character* c = engine::Instantiate(f.character);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, f.character);
    EXPECT_EQ(c->gameObject().name, "body");
    // The trap lies outside the copied subtree (the body's parent): kept.
    EXPECT_EQ(c->trap.get(), f.trap);
}

TEST(Instantiate, NoneOriginalIsLoggedAndReturnsNone) {
    TestWorld w;
    EXPECT_EQ(engine::Instantiate(static_cast<const SceneObject*>(nullptr)), nullptr);
    EXPECT_EQ(engine::Instantiate(Ref<SceneObject>()), nullptr);
    EXPECT_EQ(engine::Instantiate(static_cast<const Character*>(nullptr)), nullptr);
    EXPECT_TRUE(w.HasError("Instantiate"));
    // A handle whose target has been destroyed must be treated like one that never had a target.
    SceneObject& gone = w.Object("gone");
    Ref<SceneObject> handle(gone);
    engine::DestroyImmediate(&gone);
    EXPECT_EQ(engine::Instantiate(handle), nullptr);
}

TEST(Instantiate, WorldPositionStaysKeepsThePoseUnderANewParent) {
    TestWorld w;
    SceneObject& original = w.Object("o");
    original.transform().SetPosition({1, 2, 3});
    SceneObject& parent = w.Object("p");
    parent.transform().SetPosition({10, 0, 0});
    // With true the world position is kept, so x stays 1. With false the local position is kept,
    // so under a parent at x = 10 it becomes 10 + 1 = 11.
    SceneObject* kept = w->Instantiate(&original, &parent, true);
    SceneObject* local = w->Instantiate(&original, &parent, false);
    EXPECT_NEAR(kept->transform().position().x, 1.0f, 1e-5f);
    EXPECT_NEAR(local->transform().position().x, 11.0f, 1e-5f);
}

TEST(Refs, EqualityAndHashFollowTheTarget) {
    TestWorld w;
    SceneObject& a = w.Object("a");
    SceneObject& b = w.Object("b");
    Ref<SceneObject> ra1(a), ra2(&a), rb(b), none;
    EXPECT_TRUE(ra1 == ra2);
    EXPECT_FALSE(ra1 == rb);
    EXPECT_TRUE(none == nullptr);
    EXPECT_EQ(std::hash<Ref<SceneObject>>{}(ra1), std::hash<Ref<SceneObject>>{}(ra2));
    // After destruction both handles equal nullptr and still equal each other, so comparing two
    // handles goes by the target they were made for, not by whether it is alive.
    engine::DestroyImmediate(&a);
    EXPECT_TRUE(ra1 == nullptr);
    EXPECT_TRUE(ra1 == ra2);  // still the same (dead) target
}

TEST(Refs, DownCastReadsNoneForAnotherType) {
    TestWorld w;
    auto& c = w.ObjectWith<Character>("c");
    // The handle is typed as the base class, so the cast has to look at the real component: it
    // yields the Character and reads none for Trap.
    Ref<engine::Component> base(static_cast<engine::Component&>(c));
    EXPECT_EQ(engine::RefCast<Character>(base).get(), &c);
    EXPECT_EQ(engine::RefCast<Trap>(base).get(), nullptr);
}

#if GTEST_HAS_DEATH_TEST  // none where processes cannot fork (node)
using RefsDeathTest = ::testing::Test;
// The statement runs in a child process, so the abort does not end the test program, and the
// pattern is matched against what the child writes to its error output.
TEST_F(RefsDeathTest, ArrowOnNoneAbortsWithAMessage) {
    EXPECT_DEATH(
        {
            Ref<Character> none;
            none->hp = 1;
        },
        "none reference");
}
#endif

}  // namespace
