// The match as the player sees it, on the shipped content: the challenger
// across the table below the top bar, its answer written in its bubble, the
// board's near rows over the question buttons while cards fall, the line of
// a refused lie, the challenger's card turned over after a loss, the
// highlight of a named card, and the legs under the table top. Pictures go to
// render_tests/match_view_*.png in the build folder for a person to look at;
// the checks hold what the pictures show.

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/board.h"
#include "core/challenger.h"
#include "core/character.h"
#include "core/game.h"
#include "core/game_services.h"
#include "core/map.h"
#include "core/table.h"
#include "engine/data/resources.h"
#include "engine/data/sprite.h"
#include "engine/render/scene_render.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/screen.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_bonuses.h"
#include "interface/ui_bonuses_bonus.h"
#include "interface/ui_gauge_battle.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "interface/ui_rescue.h"
#include "interface/ui_steps.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/sdl_window.h"
#include "presentation/cam.h"
#include "presentation/trap.h"
#include "presentation/trap_tile.h"
#include "progression/a_resources_manager.h"
#include "progression/content/content_factories.h"
#include "progression/daily_popup.h"
#include "progression/menu_money.h"
#include "scene/game_boot.h"
#include "services/i18n_manager.h"
#include "services/pd_manager.h"
#include "scene/hall.h"
#include "support/picture_window.h"
#include "support/test_world.h"
#include "support/game_resources.h"

namespace {

using namespace Pendra;

// Boots the shipped game in an OpenGL window, plays it to a chosen moment of the match and checks
// in pixels where things stand. MatchViewBase holds the shared work, and the fixtures join it to
// gtest with one size, two sizes or a list of answers. A test runs Play first, drives the match
// through Map and the HUD, and steps the simulated world until the moment comes. Shoot then saves
// a picture, and the checks compare Boxes: Drawn projects scene objects through the camera, Rect
// reads interface elements. Both describe the current instant, so the camera and tweens must have
// settled before anything is measured.
struct ViewSize {
    int width;
    int height;
};

// A box on the screen in pixels, y down.
struct Box {
    // Starts inside out, min at the largest float and max at the lowest, so the first point added
    // sets both corners. Until then min.x > max.x, which is what empty() tests.
    glm::vec2 min{std::numeric_limits<float>::max()};
    glm::vec2 max{std::numeric_limits<float>::lowest()};
    bool empty() const { return min.x > max.x; }
    void Add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    // The comparisons are strict, so boxes that only share an edge do not overlap: x 0 to 10
    // beside x 10 to 20 is clear. An empty box overlaps nothing, so a hidden element passes a
    // check for no overlap.
    bool Overlaps(const Box& o) const {
        return !empty() && !o.empty() && min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    // The slack, in pixels, widens `o` on all four sides to absorb rounding. An empty box counts
    // as inside everything because of its inverted corners, so a check that needs something on the
    // screen has to establish that separately.
    bool Inside(const Box& o, float slack) const {
        return min.x >= o.min.x - slack && min.y >= o.min.y - slack && max.x <= o.max.x + slack &&
               max.y <= o.max.y + slack;
    }
};

// Lets gtest print a Box in failure messages and through PrintToString; it must stay in the
// namespace of Box to be found there.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "(" << b.min.x << ", " << b.min.y << ")-(" << b.max.x << ", " << b.max.y << ")";
}

// Not a gtest fixture by itself: it is mixed in beside ::testing::Test or TestWithParam, so plain
// and parameterised tests share the same helpers. The derived SetUp and TearDown have to call Open
// and Close.
class MatchViewBase {
protected:
    // The order matters: the window brings the OpenGL context the renderer needs, the screen size
    // is set before the game lays out its interface, and the random seed before the boot draws
    // from it. The skip and the assertions return from Open only, but gtest then leaves out the
    // test body.
    void Open(ViewSize size) {
        size_ = size;
        std::string message;
        window_ = testing_support::OpenPictureWindow(size.width, size.height, message);
        // A machine that cannot open the window skips the test instead of failing it. Once there
        // is a window, a renderer that does not open is a failure.
        if (!window_) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
        const std::filesystem::path content = std::filesystem::path(TRAPDOOR_SOURCE_DIR) / "content";
        renderer_ = testing_support::OpenPictureRenderer(content, message);
        ASSERT_TRUE(renderer_) << message;
        const glm::ivec2 drawable = window_->DrawableSize();
        // Kept in a member, not a local, so that the screen size holds for the whole test and not
        // just for Open.
        screen_ = std::make_unique<engine::ScreenSizeScope>(engine::ScreenSize{drawable.x, drawable.y});

        world_ = std::make_unique<TestWorld>();
        // A fixed seed set ahead of the boot, so that what the game draws from this generator, at
        // boot and in the match, repeats from run to run.
        world_->world().random().SetSeed(7);
        resources_ = testing_support::DefaultGameResources(content);
        GameUtils::ServicesSetup services;
        services.resources = resources_;
        // The settings live in a fresh memory store, so each test starts as a new profile and
        // leaves nothing behind for the next. The first-turn bonus hints depend on this.
        scene_ = BootGame(world_->world(), std::make_shared<engine::MemorySettingsStore>(), services);
        ASSERT_TRUE(scene_.game);
        // The map is looked for only after one step of the world, since the boot call alone is not
        // expected to have built it.
        world_->Step();
        ASSERT_TRUE(scene_.game->map) << "the shipped content builds no map";
    }

    // The world goes first, while the resources its objects use are still held; then the
    // process-wide default is cleared so that the next test does not inherit it. It also runs
    // after a skipped or failed Open, when world_ may be null, and resetting a null pointer does
    // nothing.
    void Close() {
        world_.reset();
        AResourcesManager::SetDefaultResources(nullptr);
    }

    // These accessors dereference without a check. Open asserts the game and the map, and gtest
    // does not run a test body after a failed assertion in SetUp, so they are meant for test
    // bodies and the helpers called from them.
    Game& game() { return *scene_.game; }
    Map& map() { return *game().map; }
    Cam& cam() { return *scene_.cam; }
    MenuGame& hud() { return *game().menuGame; }
    Challenger& challenger() { return *map().challenger; }
    float width() const { return static_cast<float>(size_.width); }
    float height() const { return static_cast<float>(size_.height); }

    // The size is part of the name so that a test run at both sizes writes two pictures: "falling"
    // at 540 by 960 gives match_view_falling_540x960.
    std::string Name(const std::string& what) const {
        return "match_view_" + what + "_" + std::to_string(size_.width) + "x" + std::to_string(size_.height);
    }

    // Draws the world as it stands without stepping it, so the picture shows the same instant as
    // the checks that follow. A failed save marks the test failed but returns only from here, and
    // the caller goes on.
    void Shoot(const std::string& what) {
        engine::RenderList list;
        engine::BuildRenderList(world_->world(), engine::Screen::size(), list);
        renderer_->Render(list);
        const std::filesystem::path folder = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "render_tests";
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(renderer_->SaveScreenshot((folder / (Name(what) + ".png")).string()));
    }

    // Steps the world until `done` holds or the simulated time runs out, and returns whether it
    // held. The condition is tested before each step and once after the last, so one that is
    // already true costs no step and one met by the last step still counts.
    template <class Done>
    bool StepUntil(Done&& done, float seconds) {
        // The cast drops the fraction of a step; the added one makes up for it, so the wait is not
        // shorter than `seconds`.
        for (int i = 0; i < static_cast<int>(seconds / TestWorld::STEP) + 1; ++i) {
            if (done()) return true;
            world_->Step();
        }
        return done();
    }

    // The first round, on the player's move with the camera on the board.
    void Play() {
        // Switched off directly, since the match is started by setting the state and not by going
        // through the screens before it.
        if (game().dailyPopup) game().dailyPopup->gameObject().SetActive(false);
        game().SetState(Game::States::Playing);
        ASSERT_TRUE(StepUntil([&] { return map().state() == Map::States::Answering; }, 8.0f));
        // The map can be answering while the camera is still on its way. Drawn projects through
        // the camera, so measuring before its move ends would give boxes that are out of place.
        world_->StepSeconds(Cam::ANIM_SPEED + 0.1f);
    }

    // The first question the panel offers.
    std::string FirstOffer() {
        // Goes in the panel's own order and passes over hidden buttons. With no button shown the
        // result is an empty string, which callers must not take for a question.
        for (UIQuestionsButton* button : hud().uiQuestion->GetUIQuestionsButton()) {
            if (button->gameObject().activeInHierarchy()) return button->attribute().name;
        }
        return {};
    }

    // The player asks, and the match runs on to the challenger's question.
    void AskAndWaitForTheChallenger() {
        const std::string question = FirstOffer();
        ASSERT_FALSE(question.empty());
        // Hands the question straight to the map, without pressing a button. The wait that follows
        // has to span the answer, the falling cards and the start of the challenger's turn, hence
        // the generous 30 simulated seconds.
        map().ValidateQuestion(question);
        ASSERT_TRUE(StepUntil([&] { return map().IsAwaitingAnswer(); }, 30.0f));
        // The answer buttons come in a while after the question does; this waits out their delay
        // and a little more, so that they are in place for the picture.
        world_->StepSeconds(Map::ANSWER_BUTTONS_DELAY + 0.4f);
    }

    // The truthful answer to the challenger's waiting question.
    bool Truth() { return !map().IsALie(true); }

    // Drops the depth and keeps the pixel position. The result depends on where the camera is now,
    // so boxes taken before and after a camera move cannot be compared.
    glm::vec2 OnScreen(const glm::vec3& world) {
        const glm::vec3 p = cam().camera()->WorldToScreenPoint(world);
        return {p.x, p.y};
    }

    // Where every mesh under `root` is drawn now.
    Box Drawn(const engine::SceneObject& root, bool activeOnly = true) {
        Box box;
        // The cast is there only to walk the subtree, which needs a non-const object; nothing is
        // changed. An object may carry both a sprite and a mesh, so the sprite branch does not
        // return and both are added.
        const_cast<engine::SceneObject&>(root).ForEachInSubtree([&](engine::SceneObject& object) {
            if (activeOnly && !object.activeInHierarchy()) return;
            if (const auto* sprite = object.GetComponent<engine::SpriteRenderer>(); sprite && sprite->enabled()) {
                // A sprite is a flat rectangle centred on its object: a size of 2 by 3 gives local
                // corners at plus or minus 1 and plus or minus 1.5, which the transform then
                // carries into the world.
                const glm::vec2 half = sprite->size() * 0.5f;
                for (const glm::vec2 corner : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                    box.Add(OnScreen(object.transform().TransformPoint(glm::vec3(corner * half, 0.0f))));
                }
            }
            const auto* filter = object.GetComponent<engine::MeshFilter>();
            const auto* renderer = object.GetComponent<engine::MeshRenderer>();
            if (!filter || !filter->mesh || !renderer || !renderer->enabled()) return;
            AddMesh(box, object.transform(), *filter->mesh);
        });
        return box;
    }

    // Projects the eight corners of the mesh's bounds rather than its vertices. For a mesh in
    // front of the camera the result can be larger than what is drawn but not smaller, so a mesh
    // found clear of a button really is clear of it.
    void AddMesh(Box& box, const engine::Transform& frame, const engine::MeshData& mesh) {
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of `corner` picks one side: 5 is binary 101, which takes the largest x, the
            // smallest y and the largest z.
            const glm::vec3 p((corner & 1) ? mesh.boundsMax.x : mesh.boundsMin.x,
                              (corner & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                              (corner & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
            box.Add(OnScreen(frame.TransformPoint(p)));
        }
    }

    // A UI element's rect on the screen, y down.
    Box Rect(const engine::SceneObject& object) {
        Box box;
        const auto* rect = object.GetComponent<engine::RectTransform>();
        // A hidden element, or one without a RectTransform, gives an empty box, which then
        // overlaps nothing.
        if (!rect || !object.activeInHierarchy()) return box;
        for (const glm::vec2& c : rect->GetScreenCorners()) box.Add(c);
        return box;
    }

    // The bar across the top of the match: quit, round stars, the race gauge
    // with its two names, the coins and the keys.
    std::vector<std::pair<std::string, Box>> TopBar() {
        std::vector<std::pair<std::string, Box>> bar;
        // Parts that are missing are left out, while hidden ones go in with an empty box; neither
        // can fail an overlap check. The name is carried along for the failure messages.
        auto add = [&](const std::string& name, const engine::SceneObject* object) {
            if (object) bar.push_back({name, Rect(*object)});
        };
        add("bar", hud().topBar.get());
        add("quit", hud().bBack ? &hud().bBack->gameObject() : nullptr);
        add("stars", hud().uiSteps ? &hud().uiSteps->gameObject() : nullptr);
        if (UIGaugeBattle* gauge = hud().gaugeBattle.get()) {
            add("gauge", &gauge->gameObject());
            add("You", gauge->tLeft ? &gauge->tLeft->gameObject() : nullptr);
            add("Challenger", gauge->tRight ? &gauge->tRight->gameObject() : nullptr);
        }
        if (auto* money = world_->world().FindObjectOfType<MenuMoney>(false)) {
            if (engine::SceneObject* counter = money->gameObject().FindDescendant("Counter")) add("coins", counter);
        }
        if (engine::SceneObject* keys = game().gameObject().FindDescendant("UIInGameKeys")) add("keys", keys);
        return bar;
    }

    // The question buttons shown now.
    std::vector<Box> QuestionButtons() {
        // The result may be empty, and a loop over it would then check nothing. A test that relies
        // on the buttons being there must assert it first.
        std::vector<Box> shown;
        for (UIQuestionsButton* button : hud().uiQuestion->GetUIQuestionsButton()) {
            if (button->gameObject().activeInHierarchy()) shown.push_back(Rect(button->gameObject()));
        }
        return shown;
    }

    // Members are destroyed from the last to the first, so the renderer goes before the window
    // whose context it draws in. Keep window_ declared above renderer_.
    ViewSize size_{540, 960};
    std::unique_ptr<platform::sdl::SdlWindow> window_;
    std::unique_ptr<platform::gl::GlRenderer> renderer_;
    std::unique_ptr<engine::ScreenSizeScope> screen_;
    std::unique_ptr<TestWorld> world_;
    std::shared_ptr<engine::Resources> resources_;
    GameScene scene_;
};

// Runs its tests once for each size given in the instantiation further down.
class MatchViewAtBothSizes : public MatchViewBase, public ::testing::TestWithParam<ViewSize> {
protected:
    void SetUp() override { Open(GetParam()); }
    void TearDown() override { Close(); }
};

// For tests where one size is enough.
class MatchView : public MatchViewBase, public ::testing::Test {
protected:
    void SetUp() override { Open({540, 960}); }
    void TearDown() override { Close(); }
};

TEST_P(MatchViewAtBothSizes, OnThePlayersTurnTheChallengerSitsBelowTheTopBar) {
    Play();
    Shoot("players_turn");
    const Box seen = Drawn(challenger().gameObject());
    ASSERT_FALSE(seen.empty());
    // Half a pixel of slack keeps rounding in the projection from failing a challenger that
    // exactly reaches the edge.
    EXPECT_TRUE(seen.Inside(Box{{0.0f, 0.0f}, {width(), height()}}, 0.5f)) << "the challenger " << seen;
    for (const auto& [name, part] : TopBar()) {
        EXPECT_FALSE(seen.Overlaps(part)) << "the challenger " << seen << " is under the " << name << " " << part;
    }
    // The whole of the player's board stays clear of the question buttons.
    const Box board = Drawn(map().boardPlayer->gameObject());
    for (const Box& button : QuestionButtons()) {
        EXPECT_FALSE(board.Overlaps(button)) << "the board " << board << " runs under a question " << button;
    }
}

TEST_P(MatchViewAtBothSizes, TheChallengersQuestionAndItsCardShowBetweenTheBars) {
    Play();
    AskAndWaitForTheChallenger();
    Shoot("challenger_question");
    const Box seen = Drawn(challenger().gameObject());
    // The challenger has a separate bubble for naming a card and for asking about a trait; askName
    // tells which one this turn uses.
    const engine::SceneObject* shown =
        challenger().askName ? challenger().dialogueBubbleIsIt.get() : challenger().dialogueBubble.get();
    ASSERT_NE(shown, nullptr);
    const Box bubble = Rect(*shown);
    for (const auto& [name, part] : TopBar()) {
        EXPECT_FALSE(bubble.Overlaps(part)) << "the bubble " << bubble << " is under the " << name << " " << part;
        EXPECT_FALSE(seen.Overlaps(part)) << "the challenger " << seen << " is under the " << name << " " << part;
    }
}

TEST_P(MatchViewAtBothSizes, TheFallingCardsStayClearOfTheQuestionButtons) {
    Play();
    map().ValidateQuestion(FirstOffer());
    // True as soon as one card of the player's board is dying. A trap may have no character left,
    // so the pointer is tested first.
    auto falling = [&] {
        for (const auto& trap : map().boardPlayer->GetTraps()) {
            if (trap->character && trap->character->isDying) return true;
        }
        return false;
    };
    ASSERT_TRUE(StepUntil(falling, 20.0f));
    // Lets the fall get under way: at the first step of dying the card has hardly moved, and it is
    // on the way down that it could pass behind the buttons.
    world_->StepSeconds(0.3f);
    Shoot("falling");
    std::vector<Box> buttons = QuestionButtons();
    ASSERT_FALSE(buttons.empty()) << "the greyed questions show while the cards fall";
    for (const auto& trap : map().boardPlayer->GetTraps()) {
        const Box card = Drawn(trap->gameObject());
        for (const Box& button : buttons) {
            EXPECT_FALSE(card.Overlaps(button)) << trap->gameObject().name << " " << card << " under " << button;
        }
    }
}

TEST_P(MatchViewAtBothSizes, AWronglyNamedCardFallsClearOfTheGuessBar) {
    Play();
    Character* wrong = nullptr;
    // The first trap of a board is in the row nearest the player.
    for (const auto& trap : map().boardPlayer->GetTraps()) {
        // A trap may be empty, and the answer card must be passed over because naming it would be
        // a right guess. The first card left is the closest to the guess bar and so the hardest
        // case.
        Character* card = trap->character.get();
        if (card && card != map().boardPlayer->characterAnswer.get()) {
            wrong = card;
            break;
        }
    }
    ASSERT_NE(wrong, nullptr);
    map().CharacterSelected(*wrong);
    ASSERT_TRUE(StepUntil([&] { return wrong->isDying; }, 20.0f));
    world_->StepSeconds(0.3f);
    Shoot("named_falling");
    const engine::SceneObject& bar = hud().uiQuestion->questionPlayer->gameObject();
    ASSERT_TRUE(bar.activeInHierarchy()) << "the guess bar shows while the named card falls";
    // Measures the whole trap the card stands on and not just the card, so the trap's own parts
    // have to stay clear of the bar too.
    const Box card = Drawn(wrong->trap->gameObject());
    EXPECT_FALSE(card.Overlaps(Rect(bar))) << wrong->characterName << " " << card << " under " << Rect(bar);
}

// The bonuses' hints of the first turn, in the languages with the longest
// texts: each stands on the screen, off the player's board and the question
// buttons, off the bar's buttons, the top bar and the challenger, and off
// each other.
TEST_P(MatchViewAtBothSizes, TheBonusHintsStayClearOfTheBoardAndTheButtons) {
    Play();
    UIBonuses& bar = *hud().bonuses;
    ASSERT_TRUE(bar.HintsShown()) << "a new profile's first turn shows the bonuses' hints";
    const std::vector<UIBonusesBonus*> bonuses = bar.GetBonuses();
    ASSERT_EQ(bonuses.size(), 3u);
    for (const char* language : {"EN", "FR", "DE", "RU"}) {
        GameUtils::PDManager::Get()->i18nManager->SetLanguage(language);
        // One step lets the interface take up the new language before anything is measured.
        world_->Step();
        Shoot(std::string("bonus_hints_") + language);
        // Rebuilt for each language, because texts of another length can change the boxes of the
        // bar and the labels.
        std::vector<std::pair<std::string, Box>> clear = TopBar();
        clear.push_back({"board", Drawn(map().boardPlayer->gameObject())});
        clear.push_back({"challenger", Drawn(challenger().gameObject())});
        for (const Box& button : QuestionButtons()) clear.push_back({"question button", button});
        // Collects the buttons and labels of all three bonuses before any hint is checked, so a
        // hint is held clear of its neighbours' as well as its own.
        for (const UIBonusesBonus* bonus : bonuses) {
            clear.push_back({bonus->gameObject().name, Rect(bonus->bt->gameObject())});
            clear.push_back({bonus->gameObject().name + " label", Rect(bonus->tName->gameObject())});
        }
        std::vector<Box> hints;
        for (const UIBonusesBonus* bonus : bonuses) {
            ASSERT_TRUE(bonus->hint && bonus->tHint);
            EXPECT_FLOAT_EQ(bonus->hint->alpha, 1.0f) << language << ": " << bonus->gameObject().name;
            EXPECT_EQ(bonus->iHint->sprite, bonus->resource().imageBt) << bonus->gameObject().name;
            const Box hint = Rect(bonus->hint->gameObject());
            ASSERT_FALSE(hint.empty()) << bonus->gameObject().name;
            const std::string what = std::string(language) + ": the hint \"" + bonus->tHint->text + "\" " +
                                     testing::PrintToString(hint);
            EXPECT_TRUE(hint.Inside(Box{{0.0f, 0.0f}, {width(), height()}}, 0.5f)) << what << " leaves the screen";
            for (const auto& [name, part] : clear) {
                EXPECT_FALSE(hint.Overlaps(part)) << what << " lies on the " << name << " " << part;
            }
            // Compared only with the hints already passed, so each pair is checked once: three
            // hints make 0 + 1 + 2 = 3 comparisons.
            for (const Box& other : hints) EXPECT_FALSE(hint.Overlaps(other)) << what << " lies on another hint";
            hints.push_back(hint);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Phone, MatchViewAtBothSizes, ::testing::Values(ViewSize{540, 960}, ViewSize{1080, 1920}),
                         [](const ::testing::TestParamInfo<ViewSize>& info) {
                             // gtest allows only letters, digits and underscores here, hence the
                             // plain "540x960" as the end of the test's name.
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace

namespace {

// The challenger's answer to the player's move, as its bubble writes it.
struct AnswerCase {
    // Serves as the test's name and as part of the picture's, so it must be unique and hold only
    // letters, digits and underscores.
    const char* name;
    const char* language;
    bool question;  // a question, or naming a card
    bool truth;     // the card answers it with yes, or it is the card
    // Compared with the bubble character for character, so spaces and punctuation count, as in
    // "Oui !".
    const char* written;
};

class MatchViewAnswers : public MatchViewBase, public ::testing::TestWithParam<AnswerCase> {
protected:
    void SetUp() override { Open({540, 960}); }
    void TearDown() override { Close(); }
};

TEST_P(MatchViewAnswers, TheChallengersBubbleWritesItsAnswer) {
    const AnswerCase& c = GetParam();
    // Set before the match starts, so that the bubble is written in this language from the outset.
    GameUtils::PDManager::Get()->i18nManager->SetLanguage(c.language);
    Play();
    const Character& secret = *map().boardPlayer->characterAnswer;
    if (c.question) {
        std::string asked;
        // Takes the first trait whose value for the secret card matches the wanted answer: for a
        // "no" case, one the secret card does not have.
        for (const auto& attribute : secret.Attributes()) {
            if (attribute.isGood == c.truth) {
                asked = attribute.name;
                break;
            }
        }
        ASSERT_FALSE(asked.empty());
        map().ValidateQuestion(asked);
    } else {
        Character* named = nullptr;
        for (const auto& standing : map().boardPlayer->GetCharacters()) {
            // There is no break. When `truth` is true only the secret card matches; when it is
            // false every other card does, and the last one standing is named.
            if ((standing.get() == &secret) == c.truth) named = standing.get();
        }
        ASSERT_NE(named, nullptr);
        map().CharacterSelected(*named);
    }
    // Covers the camera's turn to the challenger and the growth of the bubble, with a tenth of a
    // second to spare. Much longer and the bubble would be shrinking again.
    world_->StepSeconds(Cam::ANIM_SPEED + Challenger::BUBBLE_IN_TIME + 0.1f);
    Shoot(std::string("challenger_answer_") + c.name);
    engine::SceneObject* bubble = challenger().dialogueBubbleAnswer.get();
    ASSERT_NE(bubble, nullptr) << "the shipped challengers have an answer bubble";
    EXPECT_TRUE(bubble->activeInHierarchy());
    EXPECT_NEAR(bubble->transform().localScale().x, 1.0f, 0.05f);
    const auto* text = bubble->GetComponentInChildren<engine::ui::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, c.written);
    const Box drawn = Rect(*bubble);
    EXPECT_TRUE(drawn.Inside(Box{{0.0f, 0.0f}, {width(), height()}}, 0.5f)) << drawn;
    for (const auto& [name, part] : TopBar()) EXPECT_FALSE(drawn.Overlaps(part)) << "under the " << name;
    // Gone once the reaction is over, as the camera turns back to the board.
    world_->StepSeconds(challenger().ClipLength("Yes") + Challenger::BUBBLE_OUT_TIME);
    // The bubble is judged gone by its scale, whether or not its object is still active.
    EXPECT_LT(bubble->transform().localScale().x, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MatchViewAnswers,
    ::testing::Values(AnswerCase{"question_yes", "EN", true, true, "Yes!"},
                      AnswerCase{"question_no", "EN", true, false, "No!"},
                      AnswerCase{"named_right", "EN", false, true, "Yes!"},
                      AnswerCase{"named_wrong", "EN", false, false, "No!"},
                      AnswerCase{"question_yes_fr", "FR", true, true, "Oui !"},
                      AnswerCase{"question_no_ru", "RU", true, false, "Нет!"}),
    [](const ::testing::TestParamInfo<AnswerCase>& info) { return std::string(info.param.name); });

TEST_F(MatchView, ARefusedLieFlashesAndSendsThePlayerToTheirCard) {
    Play();
    AskAndWaitForTheChallenger();
    engine::Text* line = hud().tWrongAnswer.get();
    ASSERT_NE(line, nullptr);
    // A truthful answer says nothing.
    EXPECT_FALSE(line->gameObject().activeInHierarchy());
    // Truth() is the answer that is no lie, so its negation is the lie. If "yes" would be a lie,
    // Truth() is false and the player says yes here.
    map().PickAnswer(!Truth());
    world_->StepSeconds(MenuGame::WRONG_FLASH_TIME + 0.05f);
    Shoot("refused_lie");
    EXPECT_GT(hud().iWrongAnswer->color.a, 0.5f) << "the red flash stays";
    EXPECT_TRUE(line->gameObject().activeInHierarchy());
    EXPECT_EQ(line->text, "Look at your card!");
    EXPECT_GT(line->color.a, 0.9f);
    const Box drawn = Rect(line->gameObject());
    EXPECT_TRUE(drawn.Inside(Box{{0.0f, 0.0f}, {width(), height()}}, 0.5f)) << drawn;
    for (const engine::Button* answer : {hud().uiQuestion->answerPlayerYes.get(), hud().uiQuestion->answerPlayerNo.get()}) {
        EXPECT_FALSE(drawn.Overlaps(Rect(answer->gameObject()))) << "the line covers " << answer->gameObject().name;
    }
    EXPECT_FALSE(drawn.Overlaps(Rect(hud().myCard->gameObject()))) << "the line covers the card it points to";
    // The trace must hold the line exactly once, which shows that it is announced when the lie is
    // refused and not again at each step it stays up.
    int said = 0;
    for (const auto& event : world_->TraceEvents()) {
        if (event["ev"] == "message" && event["text"] == "Look at your card!") ++said;
    }
    EXPECT_EQ(said, 1);
    EXPECT_TRUE(map().IsAwaitingAnswer()) << "the truthful answer is still expected";
    // Waits for the line's whole time and two flash lengths more, after which it must have hidden
    // itself without any further answer.
    world_->StepSeconds(MenuGame::WRONG_LINE_TIME + 2.0f * MenuGame::WRONG_FLASH_TIME);
    EXPECT_FALSE(line->gameObject().activeInHierarchy());
}

TEST_F(MatchView, AfterALossTheChallengerTurnsItsCardOver) {
    Play();
    AskAndWaitForTheChallenger();
    // No choice left: the end of this exchange loses the match.
    map().numberOfChoices = -1;
    // The answer has to be truthful: a lie would be refused and the exchange would not end.
    map().PickAnswer(Truth());
    ASSERT_TRUE(StepUntil([&] { return hud().rescue->gameObject().activeInHierarchy(); }, 30.0f));
    // The rescue offer stands between the last exchange and the loss. Closing it with false lets
    // the match go on to its end.
    hud().rescue->Hide(false);
    // Long enough for the camera to turn and the card to be revealed, yet short enough to come
    // before the lose screen; the state check that follows guards this window.
    world_->StepSeconds(Cam::ANIM_SPEED + Challenger::REVEAL_TIME + 0.2f);
    ASSERT_EQ(game().state(), Game::States::WillFinish) << "still at the table, before the lose screen";
    Shoot("loss_reveal");
    EXPECT_TRUE(challenger().IsCardRevealed());
    const auto* portrait = challenger().characterPos->GetComponentInChildren<engine::SpriteRenderer>(false);
    ASSERT_NE(portrait, nullptr);
    // The card shown is the one the player had to find.
    const auto* secret = map().boardPlayer->characterAnswer->GetComponentInChildren<engine::SpriteRenderer>(true);
    ASSERT_NE(secret, nullptr);
    EXPECT_EQ(portrait->sprite, secret->sprite);
    // Its face, no longer its back, looks at the player.
    const engine::SceneObject* back = challenger().characterPos->FindDescendant(Hall::CARD_BACK_NAME);
    ASSERT_NE(back, nullptr);
    const glm::vec3 eye = cam().camera()->transform().position();
    // The face and the back sit at slightly different depths on the card, so whichever is nearer
    // to the camera is the side the player sees.
    EXPECT_LT(glm::distance(eye, portrait->transform().position()), glm::distance(eye, back->transform().position()));
    const Box card = Drawn(*challenger().characterPos);
    EXPECT_TRUE(card.Inside(Box{{0.0f, 0.0f}, {width(), height()}}, 0.5f)) << card;
    // At the test's width of 540 the card must span more than 54 pixels.
    EXPECT_GT(card.max.x - card.min.x, width() * 0.1f) << "big enough to recognise";
}

TEST_F(MatchView, TheHighlightOfANamedCardFitsTheCard) {
    Play();
    Character& named = *map().boardPlayer->GetCharacters().front();
    map().CharacterSelected(named);
    world_->StepSeconds(0.2f);
    // Seen from the board view, where the player tapped it.
    cam().camera()->transform().SetEulerAngles(cam()._defaultRot);
    Shoot("named_card");
    const engine::SceneObject* model = named.trap->gameObject().FindDescendant(Trap::MODEL_NAME);
    ASSERT_NE(model, nullptr);
    const auto* renderer = model->GetComponent<engine::MeshRenderer>();
    const auto* filter = model->GetComponent<engine::MeshFilter>();
    ASSERT_TRUE(renderer && filter && filter->mesh);
    const std::vector<engine::MaterialPtr>& materials = const_cast<engine::MeshRenderer*>(renderer)->materials();
    const engine::MeshData& mesh = *filter->mesh;
    // Material number i colours submesh number i; the slots used from here on index both lists, so
    // their lengths must agree.
    ASSERT_EQ(mesh.subMeshes.size(), materials.size());
    // Uses the real vertices of one submesh, since the mesh's bounds span the whole model and
    // could not tell the highlight from the portrait.
    auto part = [&](std::size_t slot) {
        Box box;
        const engine::SubMesh& sub = mesh.subMeshes[slot];
        for (std::uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount; ++i) {
            box.Add(OnScreen(model->transform().TransformPoint(mesh.positions[mesh.indices[i]])));
        }
        return box;
    };
    Box lit;
    for (std::size_t slot = 0; slot < materials.size(); ++slot) {
        // Finds the highlight by its colour, allowing 0.01 on each channel, so the test does not
        // need to know which slot carries it.
        if (glm::all(glm::epsilonEqual(materials[slot]->GetColor(engine::Material::COLOR), Trap::HIGHLIGHT_COLOR, 0.01f))) {
            const Box tinted = part(slot);
            // Adding both corners of a box merges it into `lit`, which ends up enclosing all the
            // highlighted parts.
            lit.Add(tinted.min);
            lit.Add(tinted.max);
        }
    }
    ASSERT_FALSE(lit.empty()) << "the named card is highlighted";
    // The card is its portrait within a thin frame: the highlight stays within it.
    const Box portrait = part(static_cast<std::size_t>(TrapTile::PORTRAIT_SLOT));
    // A fifth of the portrait's longer side is allowed around it: a portrait of 100 by 140 pixels
    // leaves 28 on each side.
    const float frame = 0.2f * std::max(portrait.max.x - portrait.min.x, portrait.max.y - portrait.min.y);
    EXPECT_TRUE(lit.Inside(portrait, frame)) << "the highlight " << lit << " around the portrait " << portrait;
}

TEST_F(MatchView, EveryTableStandsOnLegsUnderTheCornersOfItsTop) {
    Play();
    engine::Transform& eye = cam().camera()->transform();
    const glm::vec3 table = map().GetPlayerTable()->transform().position();
    // The camera is moved and the HUD hidden for the picture only. The checks below work on world
    // positions, so the view does not affect them.
    eye.SetPosition(table + glm::vec3(15.0f, 4.0f, -13.0f));
    eye.LookAt(table + glm::vec3(0.0f, -1.0f, 1.5f));
    hud().gameObject().SetActive(false);
    Shoot("table_legs");
    for (const auto& t : map().GetTables()) {
        const engine::SceneObject& object = t->gameObject();
        const engine::SceneObject* top = object.FindDescendant("Top");
        ASSERT_NE(top, nullptr) << object.name;
        const glm::vec3 centre = top->transform().position();
        // The top's world scale is read as its full size, which fits a mesh one unit wide centred
        // on its origin: a scale of 6 reaches 3 to each side.
        const glm::vec3 half = top->transform().lossyScale() * 0.5f;
        std::vector<glm::vec3> legs;
        for (std::size_t i = 0; i < object.childCount(); ++i) {
            const engine::SceneObject& child = const_cast<engine::SceneObject&>(object).GetChild(i);
            // Searching backwards from position 0 makes this a test for a prefix: "Leg2" counts,
            // "TableLeg" would not. Only direct children of the table are looked at.
            if (child.name.rfind("Leg", 0) == 0) legs.push_back(child.transform().position());
        }
        ASSERT_EQ(legs.size(), 4u) << object.name;
        for (const glm::vec3& leg : legs) {
            EXPECT_LE(std::abs(leg.x - centre.x), half.x) << object.name << ": a leg stands out of the top";
            EXPECT_LE(std::abs(leg.z - centre.z), half.z) << object.name << ": a leg stands out of the top";
        }
        // Being under the top is not enough, as four legs could crowd at its middle. Each corner
        // needs a leg less than one world unit away on the ground plane: for a corner at (3, 2), a
        // leg at (2.5, 1.6) is about 0.64 away and holds it.
        for (const float sx : {-1.0f, 1.0f}) {
            for (const float sz : {-1.0f, 1.0f}) {
                const glm::vec2 corner(centre.x + sx * half.x, centre.z + sz * half.z);
                const bool held = std::any_of(legs.begin(), legs.end(), [&](const glm::vec3& leg) {
                    return glm::distance(glm::vec2(leg.x, leg.z), corner) < 1.0f;
                });
                EXPECT_TRUE(held) << object.name << ": no leg under the corner (" << corner.x << ", " << corner.y << ")";
            }
        }
    }
}

}  // namespace
