/*
 * Checks how a language is picked, stored and switched, and how texts are looked up and put in
 * upper case. The fixture writes small translation tables before a test body starts, and building
 * a GameRun then starts the services on them. A test that needs another table or a stored language
 * therefore sets it up before it builds its run. The mapping and upper-case tests call static
 * functions and start no run.
 */
#include "services/i18n_manager.h"

#include <gtest/gtest.h>

#include "services/pd_data_manager.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::I18nManager;

class I18nManagerTest : public ::testing::Test {
protected:
    // The tables differ on purpose: "Play" is in both French tables with different texts, "Final"
    // only in the base one, and "Empty" has no text, so each lookup rule has a key that shows it.
    I18nManagerTest() {
        content.WriteJson("I18n/EN.json", {{"Play", "Play"}, {"Back", "Back"}});
        content.WriteJson("I18n/FR.json", {{"Play", "Jouer"}, {"You win", "Gagné"}, {"Empty", ""}});
        content.WriteJson("I18n/RU.json", {{"Play", "Играть"}});
        content.WriteJson("I18nBase/FR.json", {{"Final", "Finale"}, {"Play", "Lancer"}});
    }
    Content content;
    // Shared with the run, so a test can preset a language before the start and read back what was
    // stored.
    std::shared_ptr<engine::MemorySettingsStore> store = NewStore();
};

TEST_F(I18nManagerTest, SystemLanguagesMapToTheListedCodes) {
    // Codes come bare, with a region or encoding, as old or new aliases, and as English names.
    // What matches nothing, the empty string included, gives EN.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"es", "ES"},    {"ru", "RU"},    {"zh", "ZH"},     {"zh_CN", "ZH"},  {"pt-BR", "PT"},
        {"fr_FR.UTF-8", "FR"}, {"he", "IW"}, {"id", "IN"},  {"nb", "NO"},     {"sr", "SH"},
        {"Spanish", "ES"}, {"Chinese", "ZH"}, {"Russian", "RU"}, {"xx", "EN"}, {"", "EN"},
        {"C", "EN"},     {"uk", "EN"},    {"EL", "EL"},
    };
    for (const auto& [system, code] : cases) {
        EXPECT_EQ(I18nManager::MapSystemLanguage(system), code) << "system language \"" << system << "\"";
    }
    // Goes through the list itself, so a code added to KNOWN_CODES is checked without a new row
    // above.
    for (const std::string& known : I18nManager::KNOWN_CODES()) {
        std::string lower = known;
        // tolower is undefined for negative values, which a plain char can hold, hence the cast.
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The old codes are reached through their aliases as well as themselves.
        EXPECT_EQ(I18nManager::MapSystemLanguage(lower), known);
    }
}

TEST_F(I18nManagerTest, FirstUseStoresTheSystemLanguageAndUsesItWhenTheTablesHaveIt) {
    GameRun run(content, store, "fr");
    I18nManager& i18n = *run.facade().i18nManager;
    EXPECT_EQ(i18n.GetLanguage(), "FR");
    EXPECT_EQ(store->GetString("LANGUAGE1"), "FR");
    EXPECT_EQ(i18n.GetString("Play"), "Jouer");    // the main table wins over the base
    EXPECT_EQ(i18n.GetString("Final"), "Finale");  // a key only in the base table
    EXPECT_EQ(i18n.GetString("Empty"), "Empty");   // an empty text shows its key
    // A key found in no table comes back unchanged, with its placeholder unfilled.
    EXPECT_EQ(i18n.GetString("Is it {0}?"), "Is it {0}?");
}

// The stored DE is preferred to the system's "ru" even though only RU has a table. The fallback to
// EN is not written back, so the stored choice stays as it was.
TEST_F(I18nManagerTest, AStoredLanguageWithoutATableFallsBackToEnglish) {
    store->SetString("LANGUAGE1", "DE");
    GameRun run(content, store, "ru");
    EXPECT_EQ(run.facade().i18nManager->GetLanguage(), "EN");
    EXPECT_EQ(store->GetString("LANGUAGE1"), "DE");
}

TEST_F(I18nManagerTest, NextLanguagesCyclesThroughTheTablesAndRefreshesTexts) {
    store->SetString("LANGUAGE1", "FR");
    GameRun run(content, store);
    I18nManager& i18n = *run.facade().i18nManager;
    int refreshed = 0;
    i18n.onLanguageChanged.AddListener([&] { ++refreshed; });
    // The French base table adds no language of its own, so the count stays at three.
    ASSERT_EQ(i18n.LanguageCount(), 3u);  // EN, FR, RU
    // Starting from FR the steps go to RU and then wrap round to EN, with one refresh for each
    // step.
    i18n.NextLanguages();
    EXPECT_EQ(i18n.GetLanguage(), "RU");
    EXPECT_EQ(i18n.GetString("Play"), "Играть");
    i18n.NextLanguages();
    EXPECT_EQ(i18n.GetLanguage(), "EN");
    EXPECT_EQ(store->GetString("LANGUAGE1"), "EN");
    EXPECT_EQ(refreshed, 2);
    i18n.SetLanguage("JA");  // no table: nothing changes
    EXPECT_EQ(i18n.GetLanguage(), "EN");
    EXPECT_EQ(refreshed, 2);
}

// Four ways to be malformed: a number among the texts, an array at the top, JSON that breaks off,
// and a null in a base table.
TEST_F(I18nManagerTest, ATableThatIsNotAnObjectOfStringsIsLeftOutByName) {
    content.Write("I18n/DE.json", R"({"Play": "Spielen", "Coins": 3})");
    content.Write("I18n/IT.json", R"(["Gioca"])");
    content.Write("I18n/ES.json", R"({"Play": )");
    content.Write("I18nBase/RU.json", R"({"Final": null})");
    GameRun run(content, store);
    I18nManager& i18n = *run.facade().i18nManager;
    EXPECT_FALSE(i18n.HasLanguage("DE"));
    EXPECT_FALSE(i18n.HasLanguage("IT"));
    EXPECT_FALSE(i18n.HasLanguage("ES"));
    EXPECT_TRUE(i18n.HasLanguage("EN"));
    EXPECT_TRUE(i18n.HasLanguage("FR"));
    EXPECT_TRUE(i18n.HasLanguage("RU"));  // its broken base table is dropped, not the language
    EXPECT_TRUE(run.world().HasError("I18n/DE.json"));
    EXPECT_TRUE(run.world().HasError("I18n/IT.json"));
    EXPECT_TRUE(run.world().HasError("ES.json"));
    EXPECT_TRUE(run.world().HasError("I18nBase/RU.json"));
}

TEST_F(I18nManagerTest, UpperCaseKnowsAccentsAndOtherAlphabets) {
    // The result can be longer than the input, as ß becomes SS. A lone lead byte is copied through
    // and the text around it is still converted. The space after \xC3 also ends the escape, which
    // would otherwise take in the b of "byte".
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Gagné", "GAGNÉ"},
        {"Perdu à la fin", "PERDU À LA FIN"},
        {"Ты выиграл", "ТЫ ВЫИГРАЛ"},
        {"ёжик", "ЁЖИК"},
        {"¡Ganaste! ñ", "¡GANASTE! Ñ"},
        {"Straße", "STRASSE"},
        {"çãõ", "ÇÃÕ"},
        {"élan ÿ", "ÉLAN Ÿ"},
        {"łódź", "ŁÓDŹ"},
        {"γειά σας", "ΓΕΙΆ ΣΑΣ"},
        {"Is it {0}?", "IS IT {0}?"},
        {std::string("bad \xC3 byte"), std::string("BAD \xC3 BYTE")},
        {"", ""},
    };
    for (const auto& [text, upper] : cases) EXPECT_EQ(I18nManager::ToUpper(text), upper) << text;
}

TEST_F(I18nManagerTest, TheShippedTablesLoadWithoutErrors) {
    // Load runs without a facade here, so a world is made first to collect the errors it may log.
    testing_support::TestWorld world;
    engine::Resources shipped(fs::path(TRAPDOOR_SOURCE_DIR) / "content");
    const auto tables = Pendra::GameUtils::I18nResourcesManager::Load(shipped);
    EXPECT_EQ(world.ErrorCount(), 0);
    EXPECT_TRUE(tables.languages.contains("EN"));
    EXPECT_GE(tables.order.size(), 2u);
}

}  // namespace
}  // namespace services_test
