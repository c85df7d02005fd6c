// The key store: the count stays within 0 and 3 whatever is added or spent.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "progression/ui_keys_data_manager.h"
#include "support/game_fixture.h"

namespace {

using Pendra::UIKeysDataManager;

// Checks the key count against a game fixture whose store keeps it under "UIKeysKEYS1". Each table
// case sets a starting count, applies one operation and compares both GetKeys and the stored
// value, so limiting the count on reading alone would not be enough. Further tests follow the
// trace events and write values outside the range straight into the store.
struct KeyCase {
    const char* name;
    int start;
    std::function<void(UIKeysDataManager&)> op;
    int expected;
};

TEST(KeysStore, CountStaysBetweenZeroAndThree) {
    // A result outside the range moves to the nearer end: 2 + 7 = 9 gives 3, and 2 - 5 = -3 gives
    // 0. The lowest int is written as a subtraction because 2147483648 does not fit an int.
    const KeyCase cases[] = {
        {"first key", 0, [](UIKeysDataManager& k) { k.AddKey(); }, 1},
        {"a fourth key is not kept", 3, [](UIKeysDataManager& k) { k.AddKey(); }, 3},
        {"spending more than held", 2, [](UIKeysDataManager& k) { k.AddKeys(-5); }, 0},
        {"more than the pocket holds", 2, [](UIKeysDataManager& k) { k.AddKeys(7); }, 3},
        {"an ad's three keys from one", 1, [](UIKeysDataManager& k) { k.AddKeys(3); }, 3},
        {"one gift opened", 3, [](UIKeysDataManager& k) { k.AddKeys(-1); }, 2},
        {"removing at zero", 0, [](UIKeysDataManager& k) { k.RemoveKey(); }, 0},
        {"removing one", 2, [](UIKeysDataManager& k) { k.RemoveKey(); }, 1},
        {"a huge negative amount", 3, [](UIKeysDataManager& k) { k.AddKeys(-2147483647 - 1); }, 0},
    };
    for (const KeyCase& c : cases) {
        testing_support::GameFixture fixture;
        auto& keys = fixture.world().ObjectWith<UIKeysDataManager>("Keys");
        fixture.store().SetInt("UIKeysKEYS1", c.start);
        c.op(keys);
        EXPECT_EQ(keys.GetKeys(), c.expected) << c.name;
        EXPECT_EQ(fixture.store().GetInt("UIKeysKEYS1", -1), c.expected) << c.name;
    }
}

TEST(KeysStore, StartsEmptyAndTracesEachChange) {
    testing_support::GameFixture fixture;
    auto& keys = fixture.world().ObjectWith<UIKeysDataManager>("Keys");
    EXPECT_EQ(keys.GetKeys(), 0);
    keys.AddKey();
    // The count goes from 1 to 6 and is cut to 3. This is one event for the call, not one per key,
    // so two are expected in all.
    keys.AddKeys(5);
    int last = -1;
    int seen = 0;
    for (const auto& event : fixture.world().TraceEvents()) {
        if (event.value("ev", "") != "keys") continue;
        ++seen;
        last = event.value("count", -1);
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(last, 3);
}

TEST(KeysStore, AHandEditedCountReadsWithinTheRange) {
    testing_support::GameFixture fixture;
    auto& keys = fixture.world().ObjectWith<UIKeysDataManager>("Keys");
    // Written past the key store, so here the limits must come from the read.
    fixture.store().SetInt("UIKeysKEYS1", 40);
    EXPECT_EQ(keys.GetKeys(), 3);
    fixture.store().SetInt("UIKeysKEYS1", -4);
    EXPECT_EQ(keys.GetKeys(), 0);
}

}  // namespace
