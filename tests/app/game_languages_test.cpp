/*
 * Checks that the languages offered by the game follow from the translation tables in a content
 * folder. GameLanguages lists them, GameLanguageCode reduces a --lang value to a table's code, and
 * CheckGameLanguage returns an empty string or the refusal to print. The shipped content serves
 * most cases, and a temporary folder shows that nothing is tied to a fixed list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "app/game_languages.h"

namespace app {
namespace {

namespace fs = std::filesystem;

const fs::path kContent = fs::path(TRAPDOOR_SOURCE_DIR) / "content";

TEST(GameLanguages, AreTheTranslationTablesOfTheContent) {
    EXPECT_EQ(GameLanguages(kContent), (std::vector<std::string>{"DE", "EN", "ES", "FR", "IT", "PT", "RU"}));
}

TEST(GameLanguages, LangNamesATableByItsLanguagePartInAnyCase) {
    struct Case {
        std::string lang;
        bool accepted;
    };
    // Only the part before "-" or "_" counts, so "br-PT" is looked up as BR and refused. That part
    // must match whole: "french" is not shortened to "fr", nor "e" completed to "en".
    const std::vector<Case> cases = {
        {"fr", true}, {"FR", true}, {"Ru", true}, {"pt-BR", true}, {"pt_PT", true}, {"en-GB", true},
        {"xx", false}, {"french", false}, {"nl", false}, {"br-PT", false}, {"e", false},
    };
    for (const Case& c : cases) {
        const std::string refused = CheckGameLanguage(c.lang, kContent);
        EXPECT_EQ(refused.empty(), c.accepted) << c.lang << ": " << refused;
    }
    EXPECT_EQ(GameLanguageCode("pt-BR"), "PT");
    EXPECT_EQ(GameLanguageCode("de"), "DE");
}

TEST(GameLanguages, TheRefusalNamesLangTheCodeAndEveryLanguage) {
    EXPECT_EQ(CheckGameLanguage("xx", kContent),
              "trapdoor: --lang 'xx' is not a language of the game; the languages are: DE EN ES FR IT PT RU");
}

TEST(GameLanguages, AContentFolderWithOtherTablesHasOtherLanguages) {
    const fs::path folder = fs::temp_directory_path() / ("trapdoor-langs-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "I18n");
    // The temporary stream is closed at the end of the statement, so the table is on disk before
    // the folder is read.
    std::ofstream(folder / "I18n" / "EN.json") << "{}";
    std::ofstream(folder / "I18n" / "notes.txt") << "not a table";
    EXPECT_EQ(CheckGameLanguage("en", folder), "");
    EXPECT_EQ(CheckGameLanguage("fr", folder),
              "trapdoor: --lang 'fr' is not a language of the game; the languages are: EN");
    // The same folder now has to give another answer, so a list remembered from the calls above
    // would fail here.
    fs::remove_all(folder / "I18n");
    EXPECT_NE(CheckGameLanguage("en", folder).find("the languages are: none: " + (folder / "I18n").string()),
              std::string::npos);
    fs::remove_all(folder);
}

}  // namespace
}  // namespace app
