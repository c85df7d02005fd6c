// The registry's lists keep the order components were enabled in, however
// they come and go, and forget the ones destroyed without leaving.

#include <algorithm>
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

TEST(SceneRegistry, AWalkThatAsksAheadVisitsWhatThePlainWalkVisitsWhileEntriesComeAndGo) {
    // Lamp 2 was destroyed without leaving the list. During the walk, when
    // `pack`, lamp 5 takes most of those after it off the list (so that it
    // packs itself under the walk) and lamp 35 adds a late one; otherwise
    // the last lamp adds it, and the walk must go on to it. Both walks must
    // visit the same lamps, and the one that asks ahead never asks about the
    // destroyed lamp.
    const auto walk = [](bool pack, bool askAhead, std::vector<std::string>& asked) {
        testing_support::TestWorld w;
        engine::ComponentList<Lamp> list;
        std::vector<Lamp*> lamps;
        for (int i = 0; i < 40; ++i) {
            lamps.push_back(&w.ObjectWith<Lamp>("lamp" + std::to_string(i), std::to_string(i)));
            list.Add(*lamps.back());
        }
        Lamp& late = w.ObjectWith<Lamp>("late", "late");
        w->DestroyImmediate(&lamps[2]->gameObject());
        std::vector<std::string> seen;
        const auto visit = [&](Lamp& lamp) {
            seen.push_back(lamp.tag);
            if (pack && lamp.tag == "5") {
                for (int i = 6; i <= 30; ++i) list.Remove(*lamps[static_cast<std::size_t>(i)]);
            }
            if (lamp.tag == (pack ? "35" : "39")) list.Add(late);
        };
        if (askAhead) {
            list.ForEach(visit, [&](const Lamp& lamp, int depth) {
                EXPECT_TRUE(depth == 0 || depth == 1);
                asked.push_back(lamp.tag);
            });
        } else {
            list.ForEach(visit);
        }
        return seen;
    };
    for (const bool pack : {true, false}) {
        SCOPED_TRACE(pack ? "packed under the walk" : "one added at the end");
        std::vector<std::string> asked, unused;
        const std::vector<std::string> plain = walk(pack, false, unused);
        const std::vector<std::string> ahead = walk(pack, true, asked);
        EXPECT_EQ(ahead, plain);
        EXPECT_EQ(plain.size(), pack ? 40u - 1u - 25u + 1u : 40u);
        EXPECT_EQ(plain.back(), "late");
        EXPECT_FALSE(asked.empty());
        EXPECT_EQ(std::count(asked.begin(), asked.end(), "2"), 0) << "the destroyed lamp";
    }
}

}  // namespace
