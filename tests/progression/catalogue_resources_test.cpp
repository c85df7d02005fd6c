#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue_test_content.h"
#include "core/character.h"
#include "core/table.h"
#include "engine/anim/animator.h"
#include "progression/inventory_data_manager.h"
#include "progression/resources_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace Pendra;
using catalogue_test::TempContent;
using testing_support::GameFixture;

class CatalogueTest : public ::testing::Test {
protected:
    // A catalogue reading `folders`, started as the scene starts it.
    ResourcesManager& Start(std::shared_ptr<engine::Resources> folders, bool debugCharacters = false) {
        engine::SceneObject& object = fixture.world()->CreateObject("ResourcesManager");
        object.SetActive(false);
        ResourcesManager& catalogue = object.AddComponent<ResourcesManager>();
        catalogue.resources = std::move(folders);
        catalogue.debugCharacters = debugCharacters;
        object.SetActive(true);
        return catalogue;
    }

    static std::vector<std::string> Names(const std::vector<ResourcesManager::Template>& templates) {
        std::vector<std::string> names;
        for (const auto& t : templates) names.push_back(t ? t->GetComponent<Character>()->characterName : "");
        return names;
    }

    GameFixture fixture;
    TempContent content;
};

TEST_F(CatalogueTest, AMissingNumberEndsTheSeries) {
    for (int i = 0; i < 10; ++i) {
        if (i != 4) content.WriteCharacter(i, TempContent::Character("C" + std::to_string(i), i));
    }
    ResourcesManager& catalogue = Start(content.Resources());
    EXPECT_EQ(Names(catalogue.characters), (std::vector<std::string>{"C0", "C1", "C2", "C3"}));
    for (std::size_t i = 0; i < catalogue.characters.size(); ++i) {
        EXPECT_EQ(catalogue.characters[i]->GetComponent<Character>()->num, static_cast<int>(i));
    }
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

TEST_F(CatalogueTest, ABrokenFileIsLeftOutWithItsFieldAndTheSeriesGoesOn) {
    struct Case {
        std::string text;
        std::string reason;  // what the one error line must hold besides the file
    };
    nlohmann::json missing = TempContent::Character("Broken", 1);
    missing.erase("hairColor");
    nlohmann::json unknown = TempContent::Character("Broken", 1);
    unknown["nose"] = "Huge";
    nlohmann::json mistyped = TempContent::Character("Broken", 1);
    mistyped["hat"] = "yes";
    nlohmann::json noPortrait = TempContent::Character("Broken", 1);
    noPortrait["portrait"] = "Characters/Portraits/none";
    const std::vector<Case> cases = {
        {missing.dump(), "'hairColor': is missing"},
        {unknown.dump(), "'nose': unknown value \"Huge\""},
        {mistyped.dump(), "'hat': expected a boolean"},
        {noPortrait.dump(), "'portrait'"},
        {"{\"characterName\": ", "character1.json"},
    };
    for (const Case& c : cases) {
        GameFixture caseFixture;
        TempContent caseContent;
        caseContent.WriteCharacter(0, TempContent::Character("First", 0));
        caseContent.Write("Characters/character1.json", c.text);
        caseContent.WriteCharacter(2, TempContent::Character("Third", 2));
        engine::SceneObject& object = caseFixture.world()->CreateObject("ResourcesManager");
        object.SetActive(false);
        ResourcesManager& catalogue = object.AddComponent<ResourcesManager>();
        catalogue.resources = caseContent.Resources();
        object.SetActive(true);

        EXPECT_EQ(Names(catalogue.characters), (std::vector<std::string>{"First", "Third"})) << c.reason;
        EXPECT_EQ(caseFixture.world().ErrorCount(), 1) << c.reason;
        EXPECT_TRUE(caseFixture.world().HasError("character1")) << c.reason;
        EXPECT_TRUE(caseFixture.world().HasError(c.reason)) << c.reason;
    }
}

// A tournament map of two rounds, `tables` tables in the first and one in the second.
nlohmann::json TwoRoundMap(int tables) {
    const nlohmann::json at = {{"position", {{"z", 1}}}};
    nlohmann::json board = at;
    board.update({{"columns", 2}, {"rows", 2}, {"spacing", {{"x", 1.0}, {"y", 1.0}}}});
    nlohmann::json table = at;
    table.update({{"playerBoard", board}, {"challengerBoard", board}, {"challengerPos1", at}, {"challengerPos2", at}});
    nlohmann::json first = nlohmann::json::array();
    for (int i = 0; i < tables; ++i) first.push_back(table);
    return {{"rounds", {{{"tables", first}}, {{"tables", {table}}}}},
            {"figurants", nlohmann::json::array()},
            {"reward", at}};
}

// Templates of tournament maps alive in the world, by name.
std::vector<std::string> BuiltMaps(engine::World& world) {
    std::vector<std::string> names;
    for (const engine::SceneObject* t : world.Templates()) {
        if (t->alive() && t->name.rfind("Map", 0) == 0) names.push_back(t->name);
    }
    return names;
}

// Only the map asked for is built, each time it is asked for after another,
// and a number past the last map plays the last one.
TEST_F(CatalogueTest, OnlyTheTournamentMapInPlayIsBuilt) {
    for (int i = 0; i < 3; ++i) content.Write("MapsTournament/Map" + std::to_string(i) + ".json", TwoRoundMap(i + 1).dump());
    ResourcesManager& catalogue = Start(content.Resources());
    std::vector<std::string> dressed;
    catalogue.onMapTournamentBuilt = [&dressed](engine::SceneObject& map) { dressed.push_back(map.name); };
    EXPECT_TRUE(BuiltMaps(fixture.world().world()).empty()) << "no map is built before the game asks for one";

    struct Case {
        int asked;
        const char* played;
        std::size_t tables;  // of both rounds
    };
    const std::vector<Case> cases = {{0, "Map0", 2}, {0, "Map0", 2}, {2, "Map2", 4}, {7, "Map2", 4}, {-1, "Map0", 2},
                                     {1, "Map1", 3}};
    for (const Case& c : cases) {
        const ResourcesManager::Template map = catalogue.GetMapTournament(c.asked);
        ASSERT_TRUE(map) << c.asked;
        EXPECT_EQ(map->name, c.played) << c.asked;
        EXPECT_EQ(map->GetComponentsInChildren<Table>(true).size(), c.tables) << c.asked;
        EXPECT_EQ(BuiltMaps(fixture.world().world()), std::vector<std::string>{c.played}) << c.asked;
    }
    // Built (and so dressed) once each time it came back into play.
    EXPECT_EQ(dressed, (std::vector<std::string>{"Map0", "Map2", "Map0", "Map1"}));
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

// A map file that cannot be read is left out with its error, and the maps
// after it take its place, as in any numbered series.
TEST_F(CatalogueTest, ABrokenTournamentMapIsLeftOutAndTheNextTakesItsNumber) {
    nlohmann::json broken = TwoRoundMap(1);
    broken.erase("reward");
    content.Write("MapsTournament/Map0.json", TwoRoundMap(1).dump());
    content.Write("MapsTournament/Map1.json", broken.dump());
    content.Write("MapsTournament/Map2.json", TwoRoundMap(2).dump());
    content.Write("MapsTournament/Map3.json", "{\"rounds\": ");
    content.Write("MapsTournament/Map4.json", TwoRoundMap(3).dump());
    ResourcesManager& catalogue = Start(content.Resources());
    const std::vector<std::pair<int, const char*>> cases = {{2, "Map4"}, {1, "Map2"}, {0, "Map0"}, {5, "Map4"}};
    for (const auto& [asked, played] : cases) {
        const ResourcesManager::Template map = catalogue.GetMapTournament(asked);
        ASSERT_TRUE(map) << asked;
        EXPECT_EQ(map->name, played) << asked;
    }
    EXPECT_EQ(fixture.world().ErrorCount(), 2);
    EXPECT_TRUE(fixture.world().HasError("Map1"));
    EXPECT_TRUE(fixture.world().HasError("'reward': is missing"));
    EXPECT_TRUE(fixture.world().HasError("Map3"));
}

TEST_F(CatalogueTest, LockedSpecialCharacterQuery) {
    nlohmann::json special = TempContent::Character("Star", 1);
    special["isSpecial"] = true;
    nlohmann::json otherSpecial = TempContent::Character("Comet", 2);
    otherSpecial["isSpecial"] = true;
    content.WriteCharacter(0, TempContent::Character("Plain", 0));
    content.WriteCharacter(1, special);
    content.WriteCharacter(2, otherSpecial);
    ResourcesManager& catalogue = Start(content.Resources());

    catalogue.Unlock("Star");
    for (int draw = 0; draw < 20; ++draw) {
        const auto pick = catalogue.GetRandomCharacterSpecialNotUnlock();
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->GetComponent<Character>()->characterName, "Comet");
    }
    catalogue.Unlock("Comet");
    EXPECT_FALSE(catalogue.GetRandomCharacterSpecialNotUnlock());
}

TEST_F(CatalogueTest, TournamentRewardIsTheLastLockedOne) {
    const std::vector<std::string> names{"Alpha", "Beta", "Gamma"};
    for (int i = 0; i < 3; ++i) {
        nlohmann::json reward = TempContent::Character(names[static_cast<std::size_t>(i)], i);
        reward["isTournament"] = true;
        content.WriteCharacter(i, reward);
    }
    ResourcesManager& catalogue = Start(content.Resources());
    catalogue.Unlock("Alpha");
    for (int draw = 0; draw < 5; ++draw) {
        const auto pick = catalogue.GetRandomCharacterTournamentNotUnlock();
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->GetComponent<Character>()->characterName, "Gamma");
    }
    catalogue.Unlock("Gamma");
    catalogue.Unlock("Beta");
    EXPECT_FALSE(catalogue.GetRandomCharacterTournamentNotUnlock());
}

TEST_F(CatalogueTest, DefaultCardsAreStoredAndASecondStartAddsNothing) {
    nlohmann::json first = TempContent::Character("Dora", 0);
    first["isDefault"] = true;
    content.WriteCharacter(0, first);
    content.WriteCharacter(1, TempContent::Character("Lenny", 1));
    content.WriteCharacter(2, TempContent::Character("Owned", 2));
    InventoryDataManager cards;
    cards.UnlockCard("Owned");

    Start(content.Resources());
    const auto stored = [&] {
        std::set<std::string> owned;
        for (const char* name : {"Dora", "Lenny", "Owned"}) {
            if (fixture.store().HasKey(cards.GetKey(InventoryDataManager::CardKey(name)))) owned.insert(name);
        }
        return owned;
    };
    EXPECT_EQ(stored(), (std::set<std::string>{"Dora", "Owned"}));
    EXPECT_EQ(fixture.store().GetInt("INVENTORYINVENTORY_CARDS_dora1", 0), 1);

    ResourcesManager& second = Start(content.Resources());
    EXPECT_EQ(stored(), (std::set<std::string>{"Dora", "Owned"}));
    second.RandomizeCharacters();
    const std::vector<std::string> dealt = Names(second.GetRandomCharactersUnlocked());
    EXPECT_EQ(std::set<std::string>(dealt.begin(), dealt.end()), (std::set<std::string>{"Dora", "Owned"}));
}

TEST_F(CatalogueTest, DuplicateCharactersAreReportedOnlyWithTheDebugSwitch) {
    content.WriteCharacter(0, TempContent::Character("Twin A", 3));
    content.WriteCharacter(1, TempContent::Character("Other", 4));
    content.WriteCharacter(2, TempContent::Character("Twin B", 3));
    for (const bool debug : {false, true}) {
        fixture.world().ClearLogs();
        Start(content.Resources(), debug);
        int reports = 0;
        for (const engine::LogLine& line : fixture.world().logs()) {
            if (line.text.rfind("CHARACTERS:: ", 0) == 0) ++reports;
        }
        EXPECT_EQ(reports, debug ? 1 : 0);
        if (debug) {
            EXPECT_TRUE(fixture.world().HasError("CHARACTERS:: Twin A & Twin B are the same(character0 character2)"));
        }
    }
}

TEST(CatalogueChallengers, FifteenDealsWrapToTheFirstAppearance) {
    GameFixture fixture;
    engine::SceneObject& object = fixture.world()->CreateObject("ResourcesManager");
    object.SetActive(false);
    ResourcesManager& catalogue = object.AddComponent<ResourcesManager>();
    catalogue.resources = std::make_shared<engine::Resources>(std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content");
    object.SetActive(true);

    catalogue.ResetChallengersSkin();
    std::vector<std::string> dealt;
    for (int i = 0; i < 15; ++i) {
        const auto appearance = catalogue.GetChallengerSkin();
        ASSERT_TRUE(appearance) << i;
        dealt.push_back(appearance->name);
    }
    std::vector<std::string> expected;
    for (int i = 0; i < 14; ++i) expected.push_back("Challenger" + std::to_string(i));
    expected.push_back("Challenger0");
    EXPECT_EQ(dealt, expected);
    catalogue.ResetChallengersSkin();
    EXPECT_EQ(catalogue.GetChallengerSkin()->name, "Challenger0");
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

}  // namespace
