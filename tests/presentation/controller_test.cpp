/*
 * Plays touches against a full board and checks which character, if any, the controller passes on
 * as a guess. The ControllerTest fixture sets up the situation in which a tap counts: game
 * playing, map answering, menus hidden, camera turned to the board. Tests then turn a trap's index
 * into a screen point, tap or drag there, and read the outcome from the scene's "guess" trace. The
 * refusal tests change part of that situation or tap elsewhere.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/scene3d/camera.h"
#include "engine/ui/ui.h"
#include "presentation/board_scene.h"
#include "presentation/controller.h"
#include "support/ui_input.h"

namespace {

using Pendra::Board;
using Pendra::Game;
using Pendra::Map;
using Pendra::Trap;
using presentation_test::BoardScene;
using testing_support::PressAndDrag;
using testing_support::TapAt;

// The player's table with its rig: the game playing, the map waiting for the
// player's move, the camera looking down at the board from the player's seat.
class ControllerTest : public ::testing::Test {
protected:
    ControllerTest() : screen_(engine::ScreenSize{1080, 1920}) {
        board_ = &scene_.MakeBoard(24);
        board_->gameObject().transform().SetLocalPosition(BoardScene::PLAYER_BOARD_POSITION);
        scene_.map().boardPlayer = engine::Ref<Board>(*board_);
        scene_.game().SetState(Game::States::Playing);
        scene_.map().SetState(Map::States::Answering);
        // Nothing of the interface lies over the board in these tests.
        scene_.game().HideAllMenu();
        scene_.cam().transform().SetPosition(glm::vec3(0.0f));
        scene_.cam().LookBoard();
        // Outlasts the half-second turn started by LookBoard; screen points worked out earlier
        // would belong to a camera still moving.
        scene_.world().StepSeconds(0.6f);
        // Drops what the set-up logged, so that ErrorCount reflects just the test's own touches.
        scene_.world().ClearLogs();
    }

    Trap& TrapAt(int index) { return *board_->GetTraps()[static_cast<std::size_t>(index)]; }

    // Where a trap's card shows on the screen: the middle of its face.
    glm::vec2 CardOnScreen(int index) {
        Trap& trap = TrapAt(index);
        const glm::vec3 card = trap.pivot->transform().TransformPoint({0.0f, 0.45f, -0.55f});
        // z is the depth in front of the camera; a point behind it could still give x and y inside
        // the screen. The checks are EXPECT because an ASSERT returns without a value, which does
        // not compile in a function that returns one.
        const glm::vec3 p = scene_.cam().camera()->WorldToScreenPoint(card);
        EXPECT_GT(p.z, 0.0f);
        EXPECT_TRUE(p.x > 0 && p.x < 1080 && p.y > 0 && p.y < 1920) << "card " << index << " off screen";
        return {p.x, p.y};
    }

    std::vector<std::string> Guesses() {
        std::vector<std::string> names;
        for (const auto& event : scene_.Trace("guess")) names.push_back(event.at("character"));
        return names;
    }

    std::string NameOn(int index) { return TrapAt(index).character->characterName; }

    // Must stay above scene_: members are built in the order they are declared, so the 1080 x 1920
    // screen is in force while the scene is made and until after it is torn down.
    engine::ScreenSizeScope screen_;
    BoardScene scene_;
    Board* board_ = nullptr;
};

TEST_F(ControllerTest, ATapOnAStandingCardNamesIt) {
    TapAt(scene_.world(), CardOnScreen(9));
    EXPECT_EQ(Guesses(), std::vector<std::string>{NameOn(9)});
    EXPECT_TRUE(scene_.map().isShowingOneCharacter);
}

TEST_F(ControllerTest, EveryCardOfTheBoardCanBeTapped) {
    for (int index = 0; index < 24; ++index) {
        // Asks the controller directly, without a simulated touch. The check compares pointers, so
        // a neighbouring card hit by mistake fails whatever its name is.
        const Pendra::Character* hit = Pendra::Controller::CharacterUnder(CardOnScreen(index));
        ASSERT_NE(hit, nullptr) << "card " << index;
        EXPECT_EQ(hit, TrapAt(index).character.get()) << "card " << index;
    }
}

TEST_F(ControllerTest, ADragThatEndsOnAnotherCardSelectsThatOne) {
    PressAndDrag(scene_.world(), CardOnScreen(5), CardOnScreen(14), 6);
    EXPECT_EQ(Guesses(), std::vector<std::string>{NameOn(14)});
}

TEST_F(ControllerTest, ATapOnAFallingCardIsIgnored) {
    // With a delay of 0.3 s the door starts to swing at about 0.9 s, so 0.95 s is just inside the
    // swing. The two ASSERTs confirm that the tap really meets a falling card.
    TrapAt(9).character->Loose(0.3f);
    scene_.world().StepSeconds(0.95f);  // blink and stagger over: the door is swinging
    ASSERT_TRUE(TrapAt(9).character->isDying);
    ASSERT_TRUE(engine::DOTween::IsTweening(*TrapAt(9).pivot));
    TapAt(scene_.world(), CardOnScreen(9));
    EXPECT_TRUE(Guesses().empty());
    EXPECT_EQ(scene_.map().state(), Map::States::Answering);
}

TEST_F(ControllerTest, ATapOnTheEmptyTableIsDropped) {
    TapAt(scene_.world(), {540.0f, 20.0f});
    EXPECT_TRUE(Guesses().empty());
    EXPECT_EQ(scene_.world().ErrorCount(), 0);
}

// Each case departs from playing and answering in one of the two states, so a controller that
// looked at just one of them would fail.
struct Moment {
    const char* name;
    Map::States mapState;
    Game::States gameState;
};

class ControllerMoment : public ControllerTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(ControllerMoment, TouchesOutsideThePlayersMoveAreIgnored) {
    scene_.map().SetState(GetParam().mapState);
    scene_.game().SetState(GetParam().gameState);
    // Hidden again after SetState, so that a menu cannot be what swallows the tap.
    scene_.game().HideAllMenu();
    TapAt(scene_.world(), CardOnScreen(9));
    EXPECT_TRUE(Guesses().empty());
}

INSTANTIATE_TEST_SUITE_P(Moments, ControllerMoment,
                         ::testing::Values(Moment{"Showing", Map::States::Showing, Game::States::Playing},
                                           Moment{"End", Map::States::End, Game::States::Playing},
                                           Moment{"WillFinish", Map::States::Answering, Game::States::WillFinish}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, ATapThatLandsOnTheInterfaceNeverReachesTheBoard) {
    engine::SceneObject& canvas = scene_.world().Object("Overlay");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    engine::SceneObject& panel = scene_.world().Object("Panel", &canvas);
    auto& rect = panel.AddComponent<engine::RectTransform>();
    // Anchors at opposite corners with no extra size stretch the panel over its whole parent, so
    // the tap lands on it wherever the card is.
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    panel.AddComponent<engine::ui::Image>();
    int clicks = 0;
    panel.AddComponent<engine::ui::Button>().onClick.AddListener([&] { ++clicks; });

    TapAt(scene_.world(), CardOnScreen(9));
    EXPECT_EQ(clicks, 1) << "the interface took the tap";
    EXPECT_TRUE(Guesses().empty());
}

TEST_F(ControllerTest, WhileTheCollectionIsShownNoCardOfABoardIsSelected) {
    scene_.game().gameObject().SetActive(false);
    TapAt(scene_.world(), CardOnScreen(9));
    PressAndDrag(scene_.world(), CardOnScreen(5), CardOnScreen(14), 6);
    EXPECT_TRUE(Guesses().empty());
}

}  // namespace
