// The real game on the shipped content, seen from the player's seat: the
// hall as the first round starts, the board view, and the challenger in the
// middle of its answer. The pictures go to render_tests/ in the build folder
// for a person to look at; the checks make sure the parts were drawn where
// the camera says they are.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "core/board.h"
#include "core/challenger.h"
#include "core/game.h"
#include "core/map.h"
#include "core/table.h"
#include "engine/data/resources.h"
#include "engine/render/scene_render.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "presentation/cam.h"
#include "presentation/trap.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "scene/game_boot.h"
#include "scene/hall.h"
#include "support/picture_window.h"
#include "support/test_world.h"
#include "support/game_resources.h"

namespace {

using namespace Pendra;

// The window is asked for at this size, and both OnPicture and the bubble test's y flip count in
// these pixels, so the drawable size has to match it for the projected points to be judged
// rightly.
constexpr int WIDTH = 540;
constexpr int HEIGHT = 960;

// Each test opens its own window and boots its own game, so a test can leave the match in whatever
// state it reaches.
class HallPicture : public ::testing::Test {
protected:
    void SetUp() override {
        std::string message;
        window_ = testing_support::OpenPictureWindow(WIDTH, HEIGHT, message);
        // A skip returns from SetUp at once and the test body doesn't run, but TearDown still
        // does; it therefore must not touch the scene, which is empty then.
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
        const std::filesystem::path content = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
        renderer_ = testing_support::OpenPictureRenderer(content, message);
        ASSERT_TRUE(renderer_) << message;
        const glm::ivec2 size = window_->DrawableSize();
        // Set before the boot, and kept for the whole test, so that the first frame and the later
        // calls to Screen::size() work with the same drawable size.
        screen_ = std::make_unique<engine::ScreenSizeScope>(engine::ScreenSize{size.x, size.y});

        // Seeded before the boot, so that what the game draws at random while it builds the hall
        // repeats from run to run.
        engine::Random::SetSeed(11);
        resources_ = testing_support::DefaultGameResources(content);
        GameUtils::ServicesSetup services;
        services.resources = resources_;
        scene_ = BootGame(world_.world(), std::make_shared<engine::MemorySettingsStore>(), services);
        ASSERT_TRUE(scene_.game);
        world_.Step();
        ASSERT_TRUE(scene_.game->map) << "the shipped content builds no map";
    }

    // The default resources are held statically and would outlive the fixture, so they are cleared
    // before another test boots.
    void TearDown() override { AResourcesManager::SetDefaultResources(nullptr); }

    Map& map() { return *scene_.game->map; }
    Cam& cam() { return *scene_.cam; }

    // Draws the world as it stands, without stepping it, so points projected right after the call
    // belong to the saved picture. A later run overwrites the picture of the same name.
    engine::Image Shoot(const std::string& name) {
        engine::RenderList list;
        engine::BuildRenderList(world_.world(), engine::Screen::size(), list);
        renderer_->Render(list);
        const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(folder);
        renderer_->SaveScreenshot((folder / (name + ".png")).string());
        return renderer_->ReadScreen();
    }

    // The result is in pixels with y growing downwards, so a smaller y is higher on the picture;
    // the depth is dropped.
    glm::vec2 OnScreen(const glm::vec3& world) {
        const glm::vec3 p = cam().camera()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // Asks `done` before each step, so a condition that already holds costs no frame. The added
    // one makes up for the fraction of a frame lost in the cast, and gives at least one step even
    // for zero seconds.
    template <class Done>
    bool StepUntil(Done&& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / TestWorld::STEP) + 1; ++i) {
            if (done()) return true;
            world_.Step();
        }
        // The last step may have been the one that made it true.
        return done();
    }

    // Leaves the map in Starting, with the round not yet open to an answer; tests that need the
    // board view or a question wait for Answering themselves.
    void Play() {
        // The first start's daily character is closed, as the player would.
        if (scene_.game->dailyPopup) scene_.game->dailyPopup->gameObject().SetActive(false);
        scene_.game->SetState(Game::States::Playing);
        world_.Step();
        ASSERT_EQ(map().state(), Map::States::Starting);
    }

    // Members are destroyed from the last to the first, so the renderer goes while the window it
    // draws in still exists. Keep the window declared above it.
    TestWorld world_;
    std::unique_ptr<platform::sdl::SdlWindow> window_;
    std::unique_ptr<platform::gl::GlRenderer> renderer_;
    std::unique_ptr<engine::ScreenSizeScope> screen_;
    std::shared_ptr<engine::Resources> resources_;
    GameScene scene_;
};

// The far edges are outside: x = 539.5 is on the picture, x = 540 is not.
bool OnPicture(const glm::vec2& p) { return p.x >= 0.0f && p.y >= 0.0f && p.x < WIDTH && p.y < HEIGHT; }

TEST_F(HallPicture, TheFirstRoundStartsInAHallOfManyTables) {
    Play();
    const auto tables = map().GetTables();
    EXPECT_GE(tables.size(), 8u);
    int seen = 0;
    for (const auto& table : tables) seen += OnPicture(OnScreen(table->transform().position())) ? 1 : 0;
    Shoot("hall_first_round");
    // The player sees a good part of the round's tables from the hall's entrance.
    EXPECT_GE(seen, 8);
    for (const auto& table : tables) {
        if (table->isPlayerTable) continue;
        EXPECT_TRUE(table->challenger1) << table->gameObject().name;
        EXPECT_TRUE(table->challenger2) << table->gameObject().name;
    }
}

TEST_F(HallPicture, TheBoardViewShowsThePlayersCards) {
    Play();
    ASSERT_TRUE(StepUntil([&] { return map().state() == Map::States::Answering; }, 5.0f));
    // Answering can begin while the camera is still on its way, so its move is given its full time
    // and a tenth of a second more before the cards are projected.
    world_.StepSeconds(Cam::ANIM_SPEED + 0.1f);
    Shoot("hall_board_view");
    for (const auto& trap : map().boardPlayer->GetTraps()) {
        EXPECT_TRUE(OnPicture(OnScreen(trap->transform().position()))) << trap->gameObject().name;
    }
}

TEST_F(HallPicture, TheChallengerAnswersWithItsCardTurnedAway) {
    Play();
    ASSERT_TRUE(StepUntil([&] { return map().state() == Map::States::Answering; }, 5.0f));
    // The question is taken from the attributes of the player's own secret character, whose list
    // must not be empty for front().
    const auto& list = map().boardPlayer->characterAnswer->Attributes();
    map().ValidateQuestion(list.front().name);
    // The camera turns to the challenger, which is then half-way through its answer.
    world_.StepSeconds(Cam::ANIM_SPEED + 0.4f);
    Shoot("hall_challenger_reaction");
    Challenger& challenger = *map().challenger;
    EXPECT_TRUE(OnPicture(OnScreen(challenger.transform().position() + glm::vec3(0.0f, 2.0f, 0.0f))));
    // The held card's back faces the player's seat.
    const engine::SceneObject* back = challenger.characterPos->FindDescendant(Hall::CARD_BACK_NAME);
    ASSERT_NE(back, nullptr);
    const auto* portrait = challenger.characterPos->GetComponentInChildren<engine::SpriteRenderer>(false);
    ASSERT_NE(portrait, nullptr);
    // Both the back and the portrait hang under characterPos, so whichever is nearer to the camera
    // is the side turned towards the player.
    const glm::vec3 eye = cam().camera()->transform().position();
    EXPECT_LT(glm::distance(eye, back->transform().position()),
              glm::distance(eye, portrait->transform().position()));
}

TEST_F(HallPicture, TheChallengersQuestionShowsInItsBubbleAboveIt) {
    Play();
    ASSERT_TRUE(StepUntil([&] { return map().state() == Map::States::Answering; }, 5.0f));
    map().ValidateQuestion(map().boardPlayer->characterAnswer->Attributes().front().name);
    // The side is checked as well as the event, so that a question from the player's side doesn't
    // end the wait.
    auto challengerSpoke = [&] {
        for (const auto& event : world_.TraceEvents()) {
            if ((event["ev"] == "ask" || event["ev"] == "guess") && event["side"] == "challenger") return true;
        }
        return false;
    };
    ASSERT_TRUE(StepUntil(challengerSpoke, 25.0f));
    // The bubble needs BUBBLE_IN_TIME to come in; measured earlier, it could still be on its way.
    world_.StepSeconds(Challenger::BUBBLE_IN_TIME + 0.1f);
    Shoot("hall_challenger_bubble");
    const Challenger& challenger = *map().challenger;
    // The challenger's own bubble, drawn by its speech canvas.
    const engine::SceneObject* shown =
        challenger.askName ? challenger.dialogueBubbleIsIt.get() : challenger.dialogueBubble.get();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->activeInHierarchy());
    const auto* speech = challenger.canvas ? challenger.canvas->GetComponent<engine::Canvas>() : nullptr;
    ASSERT_NE(speech, nullptr);
    EXPECT_EQ(speech->renderMode, engine::Canvas::RenderMode::WorldAnchored);
    ASSERT_TRUE(speech->IsShown(engine::Screen::size()));
    // Its tail stands on the canvas's point, above the challenger's head
    // (screen pixels, y down).
    const glm::vec4 tail = engine::CanvasWorldMatrix(*shown) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
    // The canvas matrix counts y upwards and OnScreen downwards, so y is flipped before they are
    // compared: 700 from the bottom becomes 960 - 700 = 260 from the top.
    const glm::vec2 drawn{tail.x, static_cast<float>(HEIGHT) - tail.y};
    const glm::vec2 anchor = OnScreen(challenger.canvas->transform().position());
    EXPECT_NEAR(drawn.x, anchor.x, 1.0f);
    EXPECT_NEAR(drawn.y, anchor.y, 1.0f);
    EXPECT_LT(drawn.y, OnScreen(challenger.transform().position() + glm::vec3(0.0f, 2.0f, 0.0f)).y);
    const auto* text = shown->GetComponentInChildren<engine::ui::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->text.empty());
}

}  // namespace
