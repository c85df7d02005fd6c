// The gift table of the content folder: the shipped one is whole, and a
// broken entry is named with the file and left out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/data/resources.h"
#include "progression/resource_gift.h"
#include "support/test_world.h"

namespace {

using Pendra::GiftTable;

// Reads gift tables in two ways: Load takes the shipped one through the resources of the content
// folder, and Read takes JSON written in the test under a made-up error source. The test world
// collects the errors, so it is created before the table is read. A broken entry costs its own
// place in the list and no other, and the special gift keeps the key "bonus" in each case tried,
// even where the JSON gives none.
TEST(GiftTableContent, TheShippedTableGivesEveryOrdinaryGiftWithItsPicture) {
    TestWorld world;
    engine::Resources resources(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content");
    const GiftTable table = GiftTable::Load(resources);
    EXPECT_EQ(world.ErrorCount(), 0);
    ASSERT_FALSE(table.gifts.empty());
    for (const char* key : {"coins-100", "life", "half", "reload"}) {
        bool found = false;
        for (const auto& gift : table.gifts) found = found || gift.key == key;
        EXPECT_TRUE(found) << key;
    }
    for (const auto& gift : table.gifts) {
        EXPECT_NE(gift.sprite, nullptr) << gift.name;
        EXPECT_FALSE(gift.name.empty());
    }
    EXPECT_EQ(table.specialGift.key, "bonus");
    EXPECT_NE(table.specialGift.sprite, nullptr);
}

TEST(GiftTableContent, BrokenEntriesAreNamedAndLeftOut) {
    struct Case {
        const char* json;
        const char* named;
        std::size_t kept;
    };
    // Each case holds the JSON, a piece of the error text it must cause and the number of gifts
    // kept. In the second, "life" lacks its sprite and is dropped while "half" stays, which leaves
    // 1.
    const Case cases[] = {
        {R"({"gifts": [{"key": "coins-200", "sprite": "x", "name": "n"}], "specialGift": {"key": "bonus", "sprite": "s", "name": "S"}})",
         "gifts[0] gives \"coins-200\"", 0},
        {R"({"gifts": [{"key": "life", "name": "n"}, {"key": "half", "sprite": "x", "name": "h"}], "specialGift": {"key": "bonus", "sprite": "s", "name": "S"}})",
         "gifts[0] has no text \"sprite\"", 1},
        {R"({"gifts": [7], "specialGift": {"key": "bonus", "sprite": "s", "name": "S"}})", "gifts[0] is not an object", 0},
        {R"({"gifts": {}, "specialGift": {"key": "bonus", "sprite": "s", "name": "S"}})", "no array \"gifts\"", 0},
        {R"([1, 2])", "not a JSON object", 0},
        {R"({"gifts": []})", "no \"specialGift\"", 0},
    };
    for (const Case& c : cases) {
        // A new world for each case, so an error from an earlier one cannot satisfy the checks.
        TestWorld world;
        const GiftTable table = GiftTable::Read(nlohmann::json::parse(c.json), "Gifts/Gifts.json", nullptr);
        EXPECT_TRUE(world.HasError("Gifts/Gifts.json")) << c.json;
        EXPECT_TRUE(world.HasError(c.named)) << c.json;
        EXPECT_EQ(table.gifts.size(), c.kept) << c.json;
        EXPECT_EQ(table.specialGift.key, "bonus") << c.json;
    }
}

// "coins-100" is a valid key for an ordinary gift, yet here it is reported and replaced.
TEST(GiftTableContent, ASpecialGiftAlwaysGivesTheSpecialCharacter) {
    TestWorld world;
    const GiftTable table = GiftTable::Read(
        nlohmann::json::parse(R"({"gifts": [], "specialGift": {"key": "coins-100", "sprite": "s", "name": "S"}})"),
        "Gifts/Gifts.json", nullptr);
    EXPECT_EQ(table.specialGift.key, "bonus");
    EXPECT_TRUE(world.HasError("specialGift gives \"coins-100\""));
}

}  // namespace
