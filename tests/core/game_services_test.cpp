/*
 * Runs a whole game over temporary content to check the click sound of buttons and the translation
 * of praise words. Each test writes its content files first and then builds a GameRun on them, so
 * the game finds the clip or the language file when it starts. Sounds are not heard but read back
 * from the trace of the test world, where each played sound leaves an event with its name.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../services/services_fixture.h"
#include "core/board.h"
#include "core/game.h"
#include "core/game_services.h"
#include "core/utils.h"
#include "engine/ui/button.h"
#include "services/a_data_manager.h"
#include "support/game_fixture.h"

namespace {

using namespace Pendra;

// Keeps only the "sound" events of the trace, in the order they were played. The trace grows over
// the whole test, so later checks see earlier sounds too.
std::vector<std::string> SoundsPlayed(const testing_support::TestWorld& world) {
    std::vector<std::string> names;
    for (const auto& e : world.TraceEvents()) {
        if (e["ev"] == "sound") names.push_back(e["name"].get<std::string>());
    }
    return names;
}

TEST(GameServicesTest, EveryButtonUnderTheGameClicksHiddenOnesIncluded) {
    services_test::Content content;
    content.WriteClip("Sounds/Effects/button.wav");
    services_test::GameRun run(content, services_test::NewStore());

    engine::SceneObject& root = run.world().world().CreateObject("Game");
    // The root stays inactive until both buttons exist, so that Game wakes up over a finished
    // tree.
    root.SetActive(false);
    Game& game = root.AddComponent<Game>();
    engine::SceneObject& shown = root.CreateChild("Shown");
    engine::SceneObject& hidden = root.CreateChild("Hidden");
    hidden.SetActive(false);
    engine::Button& visibleButton = shown.CreateChild("Play").AddComponent<engine::Button>();
    engine::Button& hiddenButton = hidden.CreateChild("Buy").AddComponent<engine::Button>();
    int ownActions = 0;
    visibleButton.onClick.AddListener([&] { ++ownActions; });
    // This button is not a descendant of the root, so pressing it must stay silent.
    engine::Button& outside = run.world().world().CreateObject("Elsewhere").AddComponent<engine::Button>();
    root.SetActive(true);
    ASSERT_TRUE(game.isActiveAndEnabled());

    visibleButton.Press();
    run.Step();
    EXPECT_EQ(SoundsPlayed(run.world()), std::vector<std::string>{"button"});
    EXPECT_EQ(ownActions, 1);

    // The button's parent was inactive when Game woke, so a click now proves that hidden buttons
    // were wired at that time.
    hidden.SetActive(true);
    hiddenButton.Press();
    outside.Press();
    run.Step();
    // Three presses in all give two sounds, as the outside button adds none.
    EXPECT_EQ(SoundsPlayed(run.world()), (std::vector<std::string>{"button", "button"}));
}

TEST(GameServicesTest, PraiseWordIsTranslatedBeforeItIsUpperCased) {
    services_test::Content content;
    content.WriteJson("I18n/FR.json", {{"Nice", "Génial"}, {"Wow", "Ouah"}, {"You rock", "Trop fort"},
                                       {"Impressive", "Épatant"}});
    services_test::GameRun run(content, services_test::NewStore(), "fr");
    const std::vector<std::string> expected = {"GÉNIAL", "OUAH", "TROP FORT", "ÉPATANT"};
    for (std::size_t i = 0; i < Board::MESSAGAGES_NICE.size(); ++i) {
        // The order matters: "Nice" is found as "Génial" and then becomes "GÉNIAL", while "NICE"
        // is not a key of the file. Accented letters must be raised too.
        EXPECT_EQ(Utils::ToUpperText(GameServices::GetString(Board::MESSAGAGES_NICE[i])), expected[i]);
    }
}

}  // namespace
