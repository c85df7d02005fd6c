// The registry's lists keep the order components were enabled in, however
// they come and go, and forget the ones destroyed without leaving.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scene3d/scene_registry.h"
#include "support/test_world.h"

namespace {

using engine::SceneObject;

class Lamp : public engine::ComponentT<Lamp> {
public:
    explicit Lamp(std::string tag) : tag(std::move(tag)) {}
    std::string tag;
};

std::vector<std::string> Tags(engine::ComponentList<Lamp>& list) {
    std::vector<std::string> tags;
    list.ForEach([&tags](Lamp& lamp) { tags.push_back(lamp.tag); });
    return tags;
}

TEST(SceneRegistry, ListsKeepTheirOrderThroughRemovalsAndReturns) {
    testing_support::TestWorld w;
    engine::ComponentList<Lamp> list;
    std::vector<Lamp*> lamps;
    for (int i = 0; i < 8; ++i) lamps.push_back(&w.ObjectWith<Lamp>("lamp" + std::to_string(i), std::to_string(i)));
    for (Lamp* lamp : lamps) list.Add(*lamp);
    list.Add(*lamps[3]);  // a second add changes nothing
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));

    // Enough removals to pack the list, and one that comes back at the end.
    for (const int i : {1, 2, 4, 5, 6}) list.Remove(*lamps[static_cast<std::size_t>(i)]);
    list.Remove(*lamps[1]);  // a second removal changes nothing
    list.Add(*lamps[2]);
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"0", "3", "7", "2"}));
    EXPECT_EQ(list.size(), 4u);

    // Destroyed without leaving the list: skipped, then dropped.
    w->DestroyImmediate(&lamps[3]->gameObject());
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"0", "7", "2"}));
    EXPECT_EQ(list.size(), 3u);
    Lamp& late = w.ObjectWith<Lamp>("late", "late");
    list.Add(late);
    list.Remove(*lamps[0]);
    EXPECT_EQ(Tags(list), (std::vector<std::string>{"7", "2", "late"}));
}

}  // namespace
