#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>
#include <utf8proc.h>

#include "engine/util/utf8.h"

namespace engine::utf8 {
namespace {

constexpr char32_t BAD = REPLACEMENT_CHAR;

TEST(Utf8Decode, DecodesAndMarksEachBrokenSequenceOnce) {
    struct Case {
        std::string in;
        std::vector<char32_t> out;
    };
    const std::vector<Case> cases = {
        {"Ab", {U'A', U'b'}},
        {"\xC3\xA9", {0xE9}},                          // é
        {"\xCE\xA9\xD0\x96", {0x3A9, 0x416}},          // Greek omega, Cyrillic zhe
        {"\xE2\x82\xAC", {0x20AC}},                    // euro sign
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"", {}},
        {"\xC3", {BAD}},                               // cut short at the end
        {"\xF0\x9F\x98", {BAD}},                       // four bytes cut short
        {"\xC0\xAF", {BAD}},                           // overlong slash
        {"\xE0\x80\xAF", {BAD}},                       // overlong, three bytes
        {"\xED\xA0\x80", {BAD}},                       // a lone surrogate
        {"\xF4\x90\x80\x80", {BAD}},                   // past U+10FFFF
        {"\xFFok", {BAD, U'o', U'k'}},
        {"\xE2\x82" "A", {BAD, U'A'}},                 // broken, then a good char survives
        {"\xE2\x82\xC3\xA9", {BAD, 0xE9}},             // broken, then a good two-byte char
        {"a\x80\x80z", {U'a', BAD, BAD, U'z'}},        // stray continuation bytes, one mark each
        {std::string("a\0b", 3), {U'a', 0, U'b'}},     // a NUL is a character, not the end
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.in), c.out) << testing::PrintToString(c.in);
}

TEST(Utf8Case, UpperCaseOfTheGamesLanguages) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Gagné à la fin", "GAGNÉ À LA FIN"},
        {"œuvre ÿ", "ŒUVRE Ÿ"},
        {"Ты выиграл ёжик щ", "ТЫ ВЫИГРАЛ ЁЖИК Щ"},
        {"Straße ß", "STRASSE SS"},
        {"¿Ganaste? ñãõç", "¿GANASTE? ÑÃÕÇ"},
        {"łódź ı", "ŁÓDŹ I"},
        {"γειά σας", "ΓΕΙΆ ΣΑΣ"},
        {"ﬁn ŉ", "FIN ʼN"},                            // a ligature and n-apostrophe: two capitals each
        {"ÉTÉ İ", "ÉTÉ İ"},                            // capitals stay as they are
        {"Is it {0}?", "IS IT {0}?"},
        {std::string("bad \xC3 byte \xFF"), std::string("BAD \xC3 BYTE \xFF")},
        {"", ""},
    };
    for (const auto& [text, upper] : cases) EXPECT_EQ(ToUpper(text), upper) << text;
}

TEST(Utf8Case, UpperFirstTouchesOnlyTheFirstLetter) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"glasses", "Glasses"}, {"élan vital", "Élan vital"}, {"ёжик", "Ёжик"},   {"ßa", "SSa"},
        {"Hat", "Hat"},         {"9 lives", "9 lives"},     {"", ""},           {"\xC3x", "\xC3x"},
        {"a\xFF", "A\xFF"},
    };
    for (const auto& [text, upper] : cases) EXPECT_EQ(ToUpperFirst(text), upper) << text;
}

// Every text of the shipped translations, upper-cased, keeps no lower-case letter.
TEST(Utf8Case, ShippedTranslationsUpperCaseFully) {
    const std::filesystem::path content = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
    int texts = 0;
    for (const char* folder : {"I18n", "I18nBase"}) {
        for (const auto& entry : std::filesystem::directory_iterator(content / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream file(entry.path());
            const nlohmann::json table = nlohmann::json::parse(file);
            for (const auto& [key, value] : table.items()) {
                const std::string text = value.get<std::string>();
                for (const char32_t c : Decode(ToUpper(text))) {
                    EXPECT_NE(utf8proc_category(static_cast<utf8proc_int32_t>(c)), UTF8PROC_CATEGORY_LL)
                        << entry.path().filename() << " " << key << ": " << text;
                }
                ++texts;
            }
        }
    }
    EXPECT_GT(texts, 100);
}

}  // namespace
}  // namespace engine::utf8
