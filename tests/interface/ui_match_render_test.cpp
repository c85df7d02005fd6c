// Pictures of the in-match screen in each state of the question panel, drawn
// through the OpenGL renderer at the phone size of 540 x 960 and saved in the
// build folder (render_tests/match_*.png) for a person to look at. The checks
// here are the layout rules every state must keep: nothing shown leaves the
// screen, and no two shown parts of the player's controls overlap.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/resources.h"
#include "engine/render/scene_render.h"
#include "engine/ui/ui.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_bonuses.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "interface/ui_rescue.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "scene/ui_match.h"
#include "services/a_data_manager.h"
#include "support/test_world.h"

namespace interface_test {
namespace {

using Pendra::Map;

constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

std::filesystem::path Content() { return std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content"; }

// One question button's text and the resource path of its picture. The pointers are not copied, so
// they must outlive the call to Offers; the tests pass string literals.
struct Offer {
    const char* text;
    const char* picture;
};

// Builds a fresh window, renderer and match screen for each test. No match is running behind the
// screen, so the tests put the panel into a state by hand and then call Picture, which steps,
// draws, saves and checks the layout.
class MatchScreenPictures : public ::testing::Test {
protected:
    void SetUp() override {
        platform::sdl::WindowOptions options;
        options.width = WIDTH;
        options.height = HEIGHT;
        options.hidden = true;
        options.vsync = false;
        platform::sdl::WindowError kind = platform::sdl::WindowError::None;
        std::string message;
        window = platform::sdl::SdlWindow::Create(options, kind, message);
        // GTEST_SKIP returns from SetUp and the test body is not run, so a machine without a
        // usable window reports a skip, and no test touches the null renderer or hud.
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
        platform::gl::RendererOptions rendererOptions;
        rendererOptions.fonts.contentRoot = Content();
        renderer = platform::gl::GlRenderer::Create(rendererOptions, message);
        ASSERT_TRUE(renderer) << message;

        // Installed before the screen is built, so settings read through ADataManager during or
        // after the build come from a new store for each test.
        Pendra::ADataManager::SetSettingsStore(std::make_shared<engine::MemorySettingsStore>());
        resources = std::make_shared<engine::Resources>(Content());
        // The table the match is played at, behind the screen.
        engine::SceneObject& backdrop = world.Object("Backdrop");
        backdrop.AddComponent<engine::Canvas>().sortingOrder = -1;
        engine::SceneObject& fill = backdrop.CreateChild("Fill");
        auto& rect = fill.AddComponent<engine::RectTransform>();
        // Anchors on opposite corners with a zero sizeDelta stretch the fill to exactly its
        // parent's size, with no pixel numbers to keep in step with WIDTH and HEIGHT.
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.sizeDelta = {0.0f, 0.0f};
        fill.AddComponent<engine::ui::Image>().color = {0.36f, 0.55f, 0.75f, 1.0f};

        engine::SceneObject& root = world.Object("Game");
        // The root stays inactive while BuildUIMatch fills it and is switched on once hud is set.
        // The single step then gives the screen one frame before a test changes it.
        root.SetActive(false);
        hud = &Pendra::BuildUIMatch(root, resources.get());
        root.SetActive(true);
        world.Step();
    }

    Pendra::UIQuestions& panel() { return *hud->uiQuestion; }

    // Fills the buttons directly, without a card's attribute list. Buttons past the end of the
    // list are switched off: with two offers, those from index 2 on are hidden. Offers beyond the
    // number of buttons are ignored.
    void Offers(const std::vector<Offer>& offers) {
        const auto buttons = panel().GetUIQuestionsButton();
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            buttons[i]->gameObject().SetActive(i < offers.size());
            if (i >= offers.size()) continue;
            buttons[i]->Init();
            buttons[i]->text()->text = offers[i].text;
            buttons[i]->image->sprite = resources->Load<engine::Sprite>(offers[i].picture);
        }
    }

    // Puts up the card and the yes and no buttons without a challenger, which is why the card's
    // sprite is set by hand. The caller must step the world afterwards to let them grow.
    void ShowChallengersQuestion() {
        panel().MapStateUpdate(Map::States::Showing);
        hud->myCard->Display();
        hud->myCard->iMyCard->sprite = resources->Load<engine::Sprite>("DailyPopup/chara3");
        panel().DisplayAnswer();
    }

    // Draws the frame and saves it as render_tests/<name>.png.
    void Picture(const std::string& name) {
        // The scope lasts to the end of the function, so stepping, building the render list and
        // checking all work with the same screen size, whatever the real window reports.
        engine::ScreenSizeScope screen({WIDTH, HEIGHT});
        world.StepSeconds(0.3f);  // the buttons' tints settle
        engine::RenderList list;
        engine::BuildRenderList(world.world(), {WIDTH, HEIGHT}, list);
        renderer->Render(list);
        const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(folder);
        // A failed save leaves the function here, so the layout of that state is not checked.
        ASSERT_TRUE(renderer->SaveScreenshot((folder / (name + ".png")).string()));
        CheckLayout(name);
    }

    // Every shown, grown rect of the screen lies inside it, and the shown
    // controls the player taps do not overlap one another.
    void CheckLayout(const std::string& name) {
        engine::ScreenSizeScope screen({WIDTH, HEIGHT});
        std::vector<std::pair<std::string, engine::Rect>> controls;
        hud->gameObject().ForEachInSubtree([&](engine::SceneObject& object) {
            if (!object.activeInHierarchy()) return;
            const auto* rect = object.GetComponent<engine::RectTransform>();
            // Only texts and buttons are measured. Plain images, such as the backdrop or a
            // decoration, may run past the edges without failing.
            if (!rect || (!rect->GetComponent<engine::Text>() && !rect->GetComponent<engine::Button>())) return;
            const auto corners = rect->GetScreenCorners();
            // Corner 0 is the top left and corner 2 the bottom right, with y growing downwards;
            // the size test and the four bounds below depend on that order.
            const float left = corners[0].x, top = corners[0].y, right = corners[2].x, bottom = corners[2].y;
            if (right - left < 1.0f || bottom - top < 1.0f) return;  // shrunk away
            // Half a pixel of slack absorbs rounding: a right edge at 540.4 passes and one at
            // 540.6 fails.
            EXPECT_GE(left, -0.5f) << name << ": " << object.name;
            EXPECT_GE(top, -0.5f) << name << ": " << object.name;
            EXPECT_LE(right, WIDTH + 0.5f) << name << ": " << object.name;
            EXPECT_LE(bottom, HEIGHT + 0.5f) << name << ": " << object.name;
            const auto* button = object.GetComponent<engine::Button>();
            // Only buttons at practically full size join the overlap check, so one still growing
            // or shrinking is left out. Texts are left out too, since a label normally lies on its
            // own button.
            if (button && object.transform().localScale().x > 0.99f) {
                controls.push_back({object.name, engine::Rect{left, top, right - left, bottom - top}});
            }
        });
        for (std::size_t i = 0; i < controls.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a button with itself.
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const engine::Rect& a = controls[i].second;
                const engine::Rect& b = controls[j].second;
                // The comparisons are strict, so buttons that merely touch do not overlap: one
                // ending at x = 270 and the next starting at 270 pass.
                const bool overlap = a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() &&
                                     b.yMin() < a.yMax();
                EXPECT_FALSE(overlap) << name << ": " << controls[i].first << " overlaps " << controls[j].first;
            }
        }
    }

    // Members are destroyed in reverse order, so the renderer is released while the window it
    // draws through still exists. Keep the window declared first.
    std::unique_ptr<platform::sdl::SdlWindow> window;
    std::unique_ptr<platform::gl::GlRenderer> renderer;
    std::shared_ptr<engine::Resources> resources;
    TestWorld world;
    // Points into the screen owned by the world; null until SetUp has built it.
    Pendra::MenuGame* hud = nullptr;
};

TEST_F(MatchScreenPictures, AnsweringWithFourOffers) {
    hud->MapStateUpdate(Map::States::Answering);
    Offers({{"Glasses?", "QuestionSprites/Glasses/glasses"},
            {"Blond hair?", "QuestionSprites/HairColor/blondHair"},
            {"Big ears?", "QuestionSprites/Ears/bigEars"},
            {"Mustache?", "QuestionSprites/Mustache/mustache"}});
    Picture("match_answering_four");
}

TEST_F(MatchScreenPictures, AnsweringWithTwoOffersOneWithoutPicture) {
    hud->MapStateUpdate(Map::States::Answering);
    Offers({{"Woman?", "QuestionSprites/Gender/woman"}, {"Surprised?", "QuestionSprites/Nope/none"}});
    // Must follow Offers, which assigns the second button's sprite. Hiding the image object gives
    // the look of a question that has no picture.
    panel().GetUIQuestionsButton()[1]->image->gameObject().SetActive(false);
    Picture("match_answering_two");
}

TEST_F(MatchScreenPictures, TheDirectGuessHint) {
    hud->MapStateUpdate(Map::States::Answering);
    // The hint takes the place of the question buttons, so the two are swapped by hand on top of
    // the Answering state.
    panel().questions->SetActive(false);
    panel().questionWhoIsIt->SetActive(true);
    Picture("match_direct_guess");
}

TEST_F(MatchScreenPictures, ThePlayersGuess) {
    hud->MapStateUpdate(Map::States::Showing);
    panel().questions->SetActive(false);
    panel().questionPlayer->gameObject().SetActive(true);
    panel().SetQuestionsPlayer("Baby");
    Picture("match_guess_bar");
}

TEST_F(MatchScreenPictures, TheChallengersQuestionWithYesNoAndTheCard) {
    ShowChallengersQuestion();
    // Gives the card and the answer buttons time to grow; below 0.99 of full scale the buttons
    // would escape the overlap check.
    world.StepSeconds(0.5f);
    Picture("match_challenger_question");
}

TEST_F(MatchScreenPictures, APraiseMessage) {
    hud->MapStateUpdate(Map::States::Showing);
    Offers({{"Hat?", "QuestionSprites/Hat/hat"},
            {"Smiling?", "QuestionSprites/Mouth/smiling"},
            {"Wink?", "QuestionSprites/Eyes/wink"},
            {"Ginger?", "QuestionSprites/HairColor/ginger"}});
    hud->ShowMessage("PERFECT", nullptr, 1.0f);
    // With the 0.3 seconds stepped in Picture, the frame is taken 0.9 seconds after the message
    // was asked for.
    world.StepSeconds(0.6f);
    Picture("match_praise");
}

TEST_F(MatchScreenPictures, TheRescueCountdown) {
    hud->MapStateUpdate(Map::States::End);
    hud->rescue->Show([](bool) {});
    // The decline button stays at scale zero for the first two seconds. At 2.6 seconds, plus 0.3
    // in Picture, it has grown and takes part in the overlap check.
    world.StepSeconds(2.6f);
    Picture("match_rescue");
}

}  // namespace
}  // namespace interface_test
