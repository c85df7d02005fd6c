/*
 * Checks that translated texts rewrite themselves when the language changes, and that numbered
 * places in a text are filled from a list of arguments.
 */
#include "services/translated_text.h"

#include <gtest/gtest.h>

#include "engine/ui/graphic.h"
#include "services/i18n_manager.h"
#include "tests/services/services_fixture.h"

namespace services_test {
namespace {

using Pendra::GameUtils::TranslatedText;

TEST(TranslatedTextTest, ShownTextsFollowTheLanguage) {
    Content content;
    content.WriteJson("I18n/EN.json", {{"You win", "You win"}, {"Is it {0}?", "Is it {0}?"}});
    content.WriteJson("I18n/FR.json", {{"You win", "Gagné"}, {"Is it {0}?", "Est-ce {0} ?"}});
    auto store = NewStore();
    // Stored before the run starts, so the game comes up in English.
    store->SetString("LANGUAGE1", "EN");
    GameRun run(content, store);

    engine::SceneObject& title = run.world().Object("Title");
    auto& titleText = title.AddComponent<engine::Text>();
    auto& titleKey = title.AddComponent<TranslatedText>();
    // Set before SetKey, which writes the text at once. Capitals are applied after translation and
    // must also cover accented letters, as in "GAGNÉ".
    titleKey.upperCase = true;
    titleKey.SetKey("You win");
    engine::SceneObject& question = run.world().Object("Question");
    auto& questionText = question.AddComponent<engine::Text>();
    // The argument is kept with the key, so the French text below is filled with "Baby" without a
    // second call.
    question.AddComponent<TranslatedText>().SetKey("Is it {0}?", {"Baby"});
    EXPECT_EQ(titleText.text, "YOU WIN");
    EXPECT_EQ(questionText.text, "Is it Baby?");

    run.facade().i18nManager->SetLanguage("FR");
    EXPECT_EQ(titleText.text, "GAGNÉ");
    EXPECT_EQ(questionText.text, "Est-ce Baby ?");

    // A destroyed text leaves the language change alone.
    run.world()->Destroy(&question);
    run.Step();
    run.facade().i18nManager->SetLanguage("EN");
    EXPECT_EQ(titleText.text, "YOU WIN");
}

TEST(TranslatedTextTest, FormatFillsNumberedPlacesOnly) {
    // A place is filled only if it holds a number that has an argument. With one argument "{2}"
    // stays as written, and so do "{x}", "{}" and a lone brace; places may come in any order.
    const std::vector<std::tuple<std::string, std::vector<std::string>, std::string>> cases{
        {"Is it {0}?", {"Baby"}, "Is it Baby?"},
        {"{1} and {0}", {"a", "b"}, "b and a"},
        {"{2} missing", {"a"}, "{2} missing"},
        {"{x} {} {", {"a"}, "{x} {} {"},
        {"plain", {}, "plain"},
    };
    for (const auto& [text, args, expected] : cases) EXPECT_EQ(TranslatedText::Format(text, args), expected) << text;
}

}  // namespace
}  // namespace services_test
