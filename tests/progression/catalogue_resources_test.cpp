/*
 * Checks how the catalogue turns numbered content files into characters, tournament maps and
 * challenger appearances, and how it works with the stored cards. Most tests write small JSON
 * files into a temporary folder, start a catalogue on it and compare what it offers, what it logs
 * and what the settings store holds. The map tests also follow which templates are alive, since a
 * map and its round's tables are built on request and let go of again. The last test reads the
 * shipped content instead.
 */
#include <functional>
#include <set>
#include <typeinfo>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue_test_content.h"
#include "core/character.h"
#include "core/board.h"
#include "core/map.h"
#include "core/table.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "progression/content/content_factories.h"
#include "progression/inventory_data_manager.h"
#include "progression/resources_manager.h"
#include "scene/hall.h"
#include "support/game_fixture.h"

namespace {

using namespace Pendra;
using catalogue_test::TempContent;
using testing_support::GameFixture;

// Files must be written to `content` before Start, because the catalogue reads its characters as
// it starts. Calling Start again adds a second catalogue to the same world and store, which the
// card test uses to play a later launch.
class CatalogueTest : public ::testing::Test {
protected:
    // A catalogue reading `folders`, started as the scene starts it.
    ResourcesManager& Start(std::shared_ptr<engine::Resources> folders, bool debugCharacters = false) {
        engine::SceneObject& object = fixture.world()->CreateObject("ResourcesManager");
        // The object is off while the component is added and its fields are set; switching it on
        // is what starts the catalogue. Added to an active object, it could start before it had
        // its folders.
        object.SetActive(false);
        ResourcesManager& catalogue = object.AddComponent<ResourcesManager>();
        catalogue.resources = std::move(folders);
        catalogue.debugCharacters = debugCharacters;
        object.SetActive(true);
        return catalogue;
    }

    // An empty template gives an empty name instead of being passed over, so a hole in the list
    // shows up in the comparison.
    static std::vector<std::string> Names(const std::vector<ResourcesManager::Template>& templates) {
        std::vector<std::string> names;
        for (const auto& t : templates) names.push_back(t ? t->GetComponent<Character>()->characterName : "");
        return names;
    }

    GameFixture fixture;
    TempContent content;
};

// Numbers 0 to 9 are written without 4. The catalogue stops at the gap, so C5 to C9 exist as files
// but are not loaded.
TEST_F(CatalogueTest, AMissingNumberEndsTheSeries) {
    for (int i = 0; i < 10; ++i) {
        if (i != 4) content.WriteCharacter(i, TempContent::Character("C" + std::to_string(i), i));
    }
    ResourcesManager& catalogue = Start(content.Resources());
    EXPECT_EQ(Names(catalogue.characters), (std::vector<std::string>{"C0", "C1", "C2", "C3"}));
    for (std::size_t i = 0; i < catalogue.characters.size(); ++i) {
        EXPECT_EQ(catalogue.characters[i]->GetComponent<Character>()->num, static_cast<int>(i));
    }
    // A missing number is the normal end of a series and must not be logged as an error.
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

TEST_F(CatalogueTest, ABrokenFileIsLeftOutWithItsFieldAndTheSeriesGoesOn) {
    struct Case {
        std::string text;
        std::string reason;  // what the one error line must hold besides the file
    };
    // Each of the first four cases spoils one field of an otherwise good character, so the single
    // error can be tied to that field. The fifth text breaks off in the middle, leaves no field to
    // name, and is checked by its file name alone.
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
        // Every case gets its own world, so the error count starts at zero and errors of earlier
        // cases cannot add up. Start works on the shared fixture, which is why its steps are
        // written out here.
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

        // Unlike a gap, a broken file does not end the series: number 2 is still read after number
        // 1 fails, and the list closes up without an empty entry.
        EXPECT_EQ(Names(catalogue.characters), (std::vector<std::string>{"First", "Third"})) << c.reason;
        EXPECT_EQ(caseFixture.world().ErrorCount(), 1) << c.reason;
        EXPECT_TRUE(caseFixture.world().HasError("character1")) << c.reason;
        EXPECT_TRUE(caseFixture.world().HasError(c.reason)) << c.reason;
    }
}

// A tournament map of two rounds, `tables` tables in the first and one in the second.
nlohmann::json TwoRoundMap(int tables) {
    // Every part of the map needs a position, so boards and tables start from this one and add
    // their own keys to it.
    const nlohmann::json at = {{"position", {{"z", 1}}}};
    nlohmann::json board = at;
    board.update({{"columns", 2}, {"rows", 2}, {"spacing", {{"x", 1.0}, {"y", 1.0}}}});
    nlohmann::json table = at;
    table.update({{"playerBoard", board}, {"challengerBoard", board}, {"challengerPos1", at}, {"challengerPos2", at}});
    nlohmann::json first = nlohmann::json::array();
    for (int i = 0; i < tables; ++i) first.push_back(table);
    // The second round has one table whatever `tables` is, so TwoRoundMap(3) gives rows of 3 and 1
    // and a test can tell from the counts which round was built.
    return {{"rounds", {{{"tables", first}}, {{"tables", {table}}}}},
            {"figurants", nlohmann::json::array()},
            {"reward", at}};
}

// Templates of tournament maps alive in the world, by name.
std::vector<std::string> BuiltMaps(engine::World& world) {
    std::vector<std::string> names;
    for (const engine::SceneObject* t : world.Templates()) {
        // Searching backwards from position 0 can only match at the start, which makes this a
        // prefix test. Templates no longer alive may still be listed and are passed over, so a
        // replaced map does not count.
        if (t->alive() && t->name.rfind("Map", 0) == 0) names.push_back(t->name);
    }
    return names;
}

// The tables of each row of a map template, in row order ("Tables0", ...).
std::vector<std::size_t> TablesByRow(const engine::SceneObject& map) {
    std::vector<std::size_t> rows;
    for (std::size_t i = 0; i < map.childCount(); ++i) {
        const engine::SceneObject& row = map.GetChild(i);
        // Passing true counts tables on inactive objects too. A row without tables stays in the
        // result as 0, which keeps the index equal to the round.
        if (row.name.rfind("Tables", 0) == 0) rows.push_back(row.GetComponentsInChildren<Table>(true).size());
    }
    return rows;
}

// Only the map asked for is built, each time it is asked for after another,
// and a number past the last map plays the last one. Of that map only the
// round asked for has its tables, until they are let go of.
TEST_F(CatalogueTest, OnlyTheTournamentMapAndRoundInPlayAreBuilt) {
    // Map i gets i + 2 tables in its first round, so the maps differ in their counts as well as
    // their names.
    for (int i = 0; i < 3; ++i) content.Write("MapsTournament/Map" + std::to_string(i) + ".json", TwoRoundMap(i + 2).dump());
    ResourcesManager& catalogue = Start(content.Resources());
    // What the dressing saw each time it was called: the map and its tables by row.
    std::vector<std::pair<std::string, std::vector<std::size_t>>> dressed;
    // The counts are taken during the call, because the same map object gains and loses tables
    // later.
    catalogue.onMapTournamentBuilt = [&dressed](engine::SceneObject& map) {
        dressed.emplace_back(map.name, TablesByRow(map));
    };
    EXPECT_TRUE(BuiltMaps(fixture.world().world()).empty()) << "no map is built before the game asks for one";

    struct Case {
        int asked;
        int round;
        const char* played;
        std::vector<std::size_t> tables;  // by row
    };
    // Map0 has 2 tables then 1, Map1 3 then 1, Map2 4 then 1; a round the map
    // has no row for builds every round's.
    const std::vector<Case> cases = {{0, 0, "Map0", {2, 0}}, {0, 1, "Map0", {0, 1}}, {2, 0, "Map2", {4, 0}},
                                     {7, 1, "Map2", {0, 1}}, {-1, 0, "Map0", {2, 0}}, {1, 5, "Map1", {3, 1}}};
    // The order of the cases matters: each continues from the map the one before left built.
    // Asking for 7 plays Map2, the last one, and -1 plays Map0.
    for (const Case& c : cases) {
        const ResourcesManager::Template map = catalogue.GetMapTournament(c.asked, c.round);
        ASSERT_TRUE(map) << c.asked;
        EXPECT_EQ(map->name, c.played) << c.asked;
        EXPECT_EQ(TablesByRow(*map), c.tables) << c.asked << " round " << c.round;
        // Exactly one name may be left: building another map has to remove the one played before.
        EXPECT_EQ(BuiltMaps(fixture.world().world()), std::vector<std::string>{c.played}) << c.asked;
        // Only the tables go; the map itself stays built. The second case therefore adds just {0,
        // 1} for Map0 to the dressing record, with no new {0, 0} entry.
        catalogue.LetGoOfMapTables();
        EXPECT_EQ(TablesByRow(*map), (std::vector<std::size_t>{0, 0})) << "the rows stay, empty";
    }
    // Dressed when built, and again each time a round's tables were built into it.
    using Seen = std::pair<std::string, std::vector<std::size_t>>;
    // Ten calls for six requests: every request builds tables once, and four of them also build a
    // map, seen first with empty rows. Map0 appears as new twice because Map2 took its place in
    // between.
    const std::vector<Seen> expected = {
        {"Map0", {0, 0}}, {"Map0", {2, 0}}, {"Map0", {0, 1}}, {"Map2", {0, 0}}, {"Map2", {4, 0}}, {"Map2", {0, 1}},
        {"Map0", {0, 0}}, {"Map0", {2, 0}}, {"Map1", {0, 0}}, {"Map1", {3, 1}}};
    EXPECT_EQ(dressed, expected);
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

// One line per object of a subtree: its place in the tree, name, switch,
// pose and components.
std::vector<std::string> Outline(const engine::SceneObject& root) {
    std::vector<std::string> lines;
    // A lambda cannot name itself, so the walk is held in a std::function it can call for the
    // children. It goes depth first in child order, so equal outlines also mean equal order.
    const std::function<void(const engine::SceneObject&, const std::string&)> walk =
        [&](const engine::SceneObject& object, const std::string& path) {
            const glm::vec3 p = object.transform().localPosition();
            const glm::vec3 s = object.transform().localScale();
            // The object's own switch is recorded, not its state in the hierarchy: under the
            // inactive shelf every copy would read as off. std::to_string writes six decimals, so
            // smaller differences do not count.
            std::string line = path + (object.activeSelf() ? " on " : " off ") + std::to_string(p.x) + "," +
                               std::to_string(p.y) + "," + std::to_string(p.z) + " x" + std::to_string(s.x) + "," +
                               std::to_string(s.y) + "," + std::to_string(s.z);
            for (std::size_t i = 0; i < object.componentCount(); ++i) {
                const engine::Component& component = object.GetComponentAt(i);
                // typeid on a reference to a polymorphic object gives the actual class, so two
                // different components do not look alike.
                line += std::string(" ") + typeid(component).name();
            }
            lines.push_back(line);
            for (std::size_t i = 0; i < object.childCount(); ++i) {
                walk(object.GetChild(i), path + "/" + object.GetChild(i).name);
            }
        };
    walk(root, root.name);
    return lines;
}

// A round copied from the map whose tables were built for that round alone is
// the copy the whole map gave: same objects, poses, components and dressing,
// and each table's boards are its own.
TEST_F(CatalogueTest, ARoundBuiltAloneCopiesAsTheWholeMapDid) {
    content.Write("MapsTournament/Map0.json", TwoRoundMap(3).dump());
    std::shared_ptr<engine::Resources> folders = content.Resources();
    ResourcesManager& catalogue = Start(folders);
    // The callback keeps its own shared pointer to the folders, so they live as long as the
    // catalogue can still call it.
    catalogue.onMapTournamentBuilt = [folders](engine::SceneObject& map) { Hall::DressMap(map, folders.get()); };

    const auto json = folders->Load<engine::JsonAsset>("MapsTournament/Map0");
    ASSERT_TRUE(json);
    // Built without the catalogue, this template holds the tables of both rounds, 3 and 1, and
    // serves as the reference. It gets the same dressing by hand, as no callback runs for it.
    const engine::TemplateResult whole = BuildMapTemplate(json->json, "MapsTournament/Whole", *folders);
    ASSERT_TRUE(whole.object);
    Hall::DressMap(*whole.object, folders.get());
    // Every outline line starts with the root's name, so the two templates need the same one
    // before they are copied.
    whole.object->name = "Map0";
    // The copies stay asleep: only what was copied is compared.
    engine::SceneObject& shelf = fixture.world()->CreateObject("Shelf");
    shelf.SetActive(false);

    for (int round = 0; round < 2; ++round) {
        const ResourcesManager::Template map = catalogue.GetMapTournament(0, round);
        ASSERT_TRUE(map);
        // Both copies leave out what belongs to the other round. For the whole map that removes
        // real tables; in the catalogue's map those rows are already empty.
        engine::SceneObject* fromRound = engine::InstantiateLeavingOut(map.get(), &shelf, Map::OtherRoundsTables(*map, round));
        engine::SceneObject* fromWhole =
            engine::InstantiateLeavingOut(whole.object.get(), &shelf, Map::OtherRoundsTables(*whole.object, round));
        // The tables are let go of before the copies are compared, so a copy still leaning on its
        // template's tables would be found out below.
        catalogue.LetGoOfMapTables();
        ASSERT_TRUE(fromRound && fromWhole);
        EXPECT_EQ(Outline(*fromRound), Outline(*fromWhole)) << "round " << round;
        for (Table* table : fromRound->GetComponentsInChildren<Table>(true)) {
            ASSERT_TRUE(table->playerBoard && table->challengerBoard);
            // The board references must point into the copy. One still pointing at the template's
            // board would have a different parent.
            EXPECT_EQ(table->playerBoard->gameObject().parent(), &table->gameObject());
            EXPECT_EQ(table->challengerBoard->gameObject().parent(), &table->gameObject());
        }
        engine::DestroyImmediate(fromRound);
        engine::DestroyImmediate(fromWhole);
    }
    // The test content has no wood picture: the tables are drawn plain.
    for (const engine::LogLine& line : fixture.world().logs()) {
        // This message is expected here for want of the picture; any other error line fails the
        // test and prints its text.
        const bool plain = line.text.find("Hall: no picture") != std::string::npos;
        if (line.level == engine::LogLevel::Error && !plain) ADD_FAILURE() << line.text;
    }
}

// A map file that cannot be read is left out with its error, and the maps
// after it take its place, as in any numbered series.
TEST_F(CatalogueTest, ABrokenTournamentMapIsLeftOutAndTheNextTakesItsNumber) {
    // Two kinds of damage: Map1 is valid JSON without its reward, while Map3 breaks off in the
    // middle of the text.
    nlohmann::json broken = TwoRoundMap(1);
    broken.erase("reward");
    content.Write("MapsTournament/Map0.json", TwoRoundMap(1).dump());
    content.Write("MapsTournament/Map1.json", broken.dump());
    content.Write("MapsTournament/Map2.json", TwoRoundMap(2).dump());
    content.Write("MapsTournament/Map3.json", "{\"rounds\": ");
    content.Write("MapsTournament/Map4.json", TwoRoundMap(3).dump());
    ResourcesManager& catalogue = Start(content.Resources());
    // Map0, Map2 and Map4 remain and are played as 0, 1 and 2, and 5 falls back to the last of
    // them. Number 2 is asked for first, so both broken files have to be passed over in one go.
    const std::vector<std::pair<int, const char*>> cases = {{2, "Map4"}, {1, "Map2"}, {0, "Map0"}, {5, "Map4"}};
    for (const auto& [asked, played] : cases) {
        const ResourcesManager::Template map = catalogue.GetMapTournament(asked, 0);
        ASSERT_TRUE(map) << asked;
        EXPECT_EQ(map->name, played) << asked;
    }
    // Two errors after four requests: each broken file is reported once, not again on every later
    // request.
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
    // The pick is random, so one draw could be right by luck; 20 draws make it unlikely that the
    // already unlocked Star goes unnoticed.
    for (int draw = 0; draw < 20; ++draw) {
        const auto pick = catalogue.GetRandomCharacterSpecialNotUnlock();
        ASSERT_TRUE(pick);
        EXPECT_EQ(pick->GetComponent<Character>()->characterName, "Comet");
    }
    catalogue.Unlock("Comet");
    // With every special character unlocked the query gives an empty template, which callers have
    // to test before use.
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
    // Beta and Gamma are both locked, yet each draw must give Gamma, the later one in the series.
    // Despite the method's name, repeated calls give the same answer.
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
    // Stored before any catalogue exists, this stands for a card won in an earlier session, which
    // starting must leave alone.
    cards.UnlockCard("Owned");

    Start(content.Resources());
    // Looks in the settings store itself rather than asking the catalogue, so it shows what would
    // survive a restart.
    const auto stored = [&] {
        std::set<std::string> owned;
        for (const char* name : {"Dora", "Lenny", "Owned"}) {
            if (fixture.store().HasKey(cards.GetKey(InventoryDataManager::CardKey(name)))) owned.insert(name);
        }
        return owned;
    };
    EXPECT_EQ(stored(), (std::set<std::string>{"Dora", "Owned"}));
    // The key is spelled out in full, with the card's name in lower case. It pins the saved
    // format: a changed key would no longer find the cards players already have.
    EXPECT_EQ(fixture.store().GetInt("INVENTORYINVENTORY_CARDS_dora1", 0), 1);

    ResourcesManager& second = Start(content.Resources());
    EXPECT_EQ(stored(), (std::set<std::string>{"Dora", "Owned"}));
    // The characters are shuffled before they are dealt, so the names are compared as a set.
    // Lenny, neither default nor unlocked, must not be among them.
    second.RandomizeCharacters();
    const std::vector<std::string> dealt = Names(second.GetRandomCharactersUnlocked());
    EXPECT_EQ(std::set<std::string>(dealt.begin(), dealt.end()), (std::set<std::string>{"Dora", "Owned"}));
}

// Twin A and Twin B are written with the same number 3 and different names, and Other with 4, so
// exactly one pair matches.
TEST_F(CatalogueTest, DuplicateCharactersAreReportedOnlyWithTheDebugSwitch) {
    content.WriteCharacter(0, TempContent::Character("Twin A", 3));
    content.WriteCharacter(1, TempContent::Character("Other", 4));
    content.WriteCharacter(2, TempContent::Character("Twin B", 3));
    for (const bool debug : {false, true}) {
        // Both runs share one world, so the log is emptied first to count only the lines of the
        // catalogue started next.
        fixture.world().ClearLogs();
        Start(content.Resources(), debug);
        int reports = 0;
        for (const engine::LogLine& line : fixture.world().logs()) {
            if (line.text.rfind("CHARACTERS:: ", 0) == 0) ++reports;
        }
        // One report for the pair, not one from each twin's side.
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
    // Reads the shipped content, so adding or removing a challenger appearance there means
    // changing the numbers in this test.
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
    // Fourteen appearances, Challenger0 to Challenger13, are dealt in order, and the fifteenth
    // deal begins again at 0.
    for (int i = 0; i < 14; ++i) expected.push_back("Challenger" + std::to_string(i));
    expected.push_back("Challenger0");
    EXPECT_EQ(dealt, expected);
    // After 15 deals the next in line would be Challenger1, so getting Challenger0 shows that the
    // reset really moved the position back.
    catalogue.ResetChallengersSkin();
    EXPECT_EQ(catalogue.GetChallengerSkin()->name, "Challenger0");
    EXPECT_EQ(fixture.world().ErrorCount(), 0);
}

}  // namespace
