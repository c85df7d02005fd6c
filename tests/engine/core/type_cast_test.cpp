#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/type_cast.h"
#include "support/test_world.h"

namespace {

// Plain single inheritance, a base between, a second interface, and a class
// that reaches its base through a virtual base.
struct Root {
    virtual ~Root() = default;
};
struct Middle : Root {};
struct Leaf : Middle {};
struct OtherLeaf : Root {};
struct Listener {
    virtual ~Listener() = default;
};
struct LeafListener : Middle, Listener {};
struct ViaVirtual : virtual Root {};
struct ViaVirtualLeaf : ViaVirtual {};

template <class T>
void ExpectSameAsDynamicCast(Root* object, const char* what) {
    // The first answer is worked out, the second remembered: both must agree.
    for (int ask = 0; ask < 2; ++ask) {
        EXPECT_EQ(engine::KnownCast<T>(object), dynamic_cast<T*>(object)) << what << ", ask " << ask;
        const Root* constant = object;
        EXPECT_EQ(engine::KnownCast<const T>(constant), dynamic_cast<const T*>(constant)) << what << ", const";
    }
}

TEST(KnownCast, AnswersAsDynamicCastForEveryPairOfClasses) {
    std::vector<std::unique_ptr<Root>> objects;
    objects.push_back(std::make_unique<Root>());
    objects.push_back(std::make_unique<Middle>());
    objects.push_back(std::make_unique<Leaf>());
    objects.push_back(std::make_unique<OtherLeaf>());
    objects.push_back(std::make_unique<LeafListener>());
    objects.push_back(std::make_unique<ViaVirtual>());
    objects.push_back(std::make_unique<ViaVirtualLeaf>());
    const char* names[] = {"Root", "Middle", "Leaf", "OtherLeaf", "LeafListener", "ViaVirtual", "ViaVirtualLeaf"};
    // Twice over, so the second round reads only remembered answers, some of
    // them given first for another class.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            Root* object = objects[i].get();
            ExpectSameAsDynamicCast<Root>(object, names[i]);
            ExpectSameAsDynamicCast<Middle>(object, names[i]);
            ExpectSameAsDynamicCast<Leaf>(object, names[i]);
            ExpectSameAsDynamicCast<OtherLeaf>(object, names[i]);
            ExpectSameAsDynamicCast<Listener>(object, names[i]);
            ExpectSameAsDynamicCast<LeafListener>(object, names[i]);
            ExpectSameAsDynamicCast<ViaVirtual>(object, names[i]);
            ExpectSameAsDynamicCast<ViaVirtualLeaf>(object, names[i]);
        }
    }
    // The cross-cast lands on the other base, not at the object's start.
    Root* both = objects[4].get();
    Listener* listener = engine::KnownCast<Listener>(both);
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(static_cast<void*>(listener), static_cast<void*>(static_cast<Listener*>(static_cast<LeafListener*>(both))));
    EXPECT_EQ(engine::KnownCast<Leaf>(static_cast<Root*>(nullptr)), nullptr);
}

class Plain : public engine::ComponentT<Plain> {};
class Derived : public engine::ComponentT<Derived, Plain> {};
class Unrelated : public engine::ComponentT<Unrelated> {};

TEST(KnownCast, ASearchOfTheSceneFindsTheSameComponentsAsBefore) {
    TestWorld w;
    engine::SceneObject& a = w.Object("a");
    Unrelated& unrelated = a.AddComponent<Unrelated>();
    Derived& derived = a.AddComponent<Derived>();
    Plain& plain = w.Object("b", &a).AddComponent<Plain>();
    // A Derived is also a Plain; an Unrelated is neither.
    EXPECT_EQ(a.GetComponent<Plain>(), &derived);
    EXPECT_EQ(a.GetComponent<Derived>(), &derived);
    EXPECT_EQ(a.GetComponent<Unrelated>(), &unrelated);
    EXPECT_EQ(a.GetComponentsInChildren<Plain>(), (std::vector<Plain*>{&derived, &plain}));
    EXPECT_EQ(a.GetComponentsInChildren<Derived>(), (std::vector<Derived*>{&derived}));
    const engine::Ref<engine::Component> handle(&derived);
    EXPECT_EQ(engine::RefCast<Plain>(handle).get(), &derived);
    EXPECT_EQ(engine::Ref<Derived>(&derived).get(), &derived);
    EXPECT_EQ(engine::RefAs<Unrelated>(handle).get(), nullptr);
}

}  // namespace
