/*
 * Checks how the camera rig of a board scene moves and turns as the game goes on. Each test builds
 * its own BoardScene, drives the Cam and compares the rig's position or the camera's angles with
 * fixed poses. Position comes from the Cam's own transform and angles from pdCamera, so a move and
 * a turn are checked apart. Time advances through the world's steps, so timed checks sit a frame
 * or so either side of the expected moment.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/table.h"
#include "presentation/board_scene.h"
#include "presentation/cam.h"
#include "scene/camera_rig.h"

namespace {

using Pendra::Cam;
using Pendra::Game;
using presentation_test::BoardScene;
using presentation_test::SameAngles;

constexpr float STEP = TestWorld::STEP;
// The rig's position in the hall: where a fresh scene starts, where the home and playing states
// put the rig back, and where the glide to a table sets out.
const glm::vec3 TOURNAMENT{0.0f, 43.0f, -67.0f};
const glm::vec3 LOOK_PLAYER{30.0f, 0.0f, 0.0f};
// An arbitrary spot away from TOURNAMENT. Tests put the rig here first, so that a snap back and a
// rig left alone give different results.
const glm::vec3 ELSEWHERE{5.0f, 1.0f, 2.0f};

glm::vec3 CameraAngles(Cam& cam) { return cam.pdCamera->transform().eulerAngles(); }

bool SamePosition(const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 1e-3f; }

TEST(Cam, TheBoardViewIsTheCamerasSceneAngleAndTheRigStartsLookingAtTheChallenger) {
    BoardScene scene;
    Cam& cam = scene.cam();
    EXPECT_TRUE(SameAngles(cam._defaultRot, Pendra::CameraRig::BOARD_VIEW));
    EXPECT_TRUE(SameAngles(CameraAngles(cam), LOOK_PLAYER));
    EXPECT_TRUE(SamePosition(cam.transform().position(), TOURNAMENT));
    EXPECT_NE(cam.camera(), nullptr);
}

struct Pose {
    const char* name;
    Game::States state;
    bool backToTheHall;
};

class CamPose : public ::testing::TestWithParam<Pose> {};

TEST_P(CamPose, EachGameStatePlacesTheRig) {
    BoardScene scene;
    Cam& cam = scene.cam();
    scene.game().SetState(GetParam().state);
    cam.transform().SetPosition(ELSEWHERE);
    cam.GameStateChange();
    EXPECT_TRUE(SamePosition(cam.transform().position(), GetParam().backToTheHall ? TOURNAMENT : ELSEWHERE));
}

INSTANTIATE_TEST_SUITE_P(States, CamPose,
                         ::testing::Values(Pose{"Home", Game::States::Home, true},
                                           Pose{"Playing", Game::States::Playing, true},
                                           Pose{"WillFinish", Game::States::WillFinish, false},
                                           Pose{"Finish", Game::States::Finish, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cam, LookBoardAndLookCharacterTurnTheCameraInHalfASecond) {
    BoardScene scene;
    Cam& cam = scene.cam();
    scene.world().StepSeconds(1.0f);
    const engine::Tween down = cam.LookBoard();
    // Stops two frames short of the end; the next three frames bring the total to ANIM_SPEED +
    // STEP, one frame past it. A turn that is too short or too long fails one of the two checks.
    scene.world().StepSeconds(Cam::ANIM_SPEED - 2 * STEP);
    EXPECT_TRUE(down.IsActive());
    scene.world().StepSeconds(3 * STEP);
    EXPECT_TRUE(down.IsComplete());
    EXPECT_TRUE(SameAngles(CameraAngles(cam), cam._defaultRot));

    cam.transform().SetPosition(ELSEWHERE);
    scene.game().SetState(Game::States::WillFinish);
    const engine::Tween up = cam.LookCharacter();
    EXPECT_TRUE(SamePosition(cam.transform().position(), ELSEWHERE)) << "only the home screen snaps back";
    scene.world().StepSeconds(Cam::ANIM_SPEED + STEP);
    EXPECT_TRUE(up.IsComplete());
    EXPECT_TRUE(SameAngles(CameraAngles(cam), LOOK_PLAYER));
}

TEST(Cam, InTheHomeScreenLookCharacterFirstSnapsTheRigBackToTheHall) {
    BoardScene scene;
    Cam& cam = scene.cam();
    ASSERT_EQ(scene.game().state(), Game::States::Home);
    cam.transform().SetPosition(ELSEWHERE);
    cam.LookCharacter();
    EXPECT_TRUE(SamePosition(cam.transform().position(), TOURNAMENT));
}

struct Gesture {
    const char* name;
    bool isYes;
    glm::vec3 first;
    glm::vec3 second;
};

class CamSayYes : public ::testing::TestWithParam<Gesture> {};

TEST_P(CamSayYes, SwingsAndEndsOnTheChallengerAfterOneAndAQuarterSeconds) {
    BoardScene scene;
    Cam& cam = scene.cam();
    scene.world().StepSeconds(1.0f);
    cam.LookBoard();
    // Each 0.6 s wait outlasts the half-second turn, so both turns have finished and the gesture
    // starts from LOOK_PLAYER.
    scene.world().StepSeconds(0.6f);
    cam.LookCharacter();
    scene.world().StepSeconds(0.6f);
    ASSERT_TRUE(SameAngles(CameraAngles(cam), LOOK_PLAYER));

    int actions = 0;
    float actedAt = -1.0f;
    const float start = engine::Time().time();
    cam.SayYes(GetParam().isYes, [&] {
        ++actions;
        actedAt = engine::Time().time() - start;
    });
    // Frames of 1/30 s: frame 15 is 0.5 s, when the middle swing has gone
    // all the way; the first swing turns at 0.25 s, between frames 7 and 8.
    std::vector<glm::vec3> angles;
    std::vector<int> actionsSeen;
    for (int frame = 1; frame <= 45; ++frame) {
        scene.world().Step();
        angles.push_back(CameraAngles(cam));
        actionsSeen.push_back(actions);
    }
    // Frames count from 1 and the vector from 0. The direct reads of actionsSeen below skip this
    // shift: index 36 is frame 37 at 1.2333 s, index 37 is frame 38 at 1.2667 s.
    const auto at = [&](int frame) { return angles[static_cast<std::size_t>(frame - 1)]; };
    // 5 degrees in 0.25 s, or 7.5 frames, is 0.667 degrees a frame. The allowance is needed
    // because frames 7 and 22 fall half a frame before the turning points at 0.25 s and 0.75 s.
    const float oneFrame = 5.0f / 7.5f + 0.01f;  // how far a swing turns in one frame
    EXPECT_TRUE(SameAngles(at(7), LOOK_PLAYER + GetParam().first, oneFrame)) << "first swing";
    EXPECT_TRUE(SameAngles(at(15), LOOK_PLAYER + GetParam().second, 0.01f)) << "the other way at 0.5 s";
    EXPECT_TRUE(SameAngles(at(22), LOOK_PLAYER + GetParam().first, oneFrame)) << "and back at 0.75 s";
    EXPECT_EQ(actionsSeen[36], 0) << "the action waits for the whole gesture (1.2333 s)";
    EXPECT_EQ(actionsSeen[37], 1) << "and runs on the first frame after 1.25 s";
    EXPECT_NEAR(actedAt, 1.25f, STEP);
    EXPECT_TRUE(SameAngles(CameraAngles(cam), glm::vec3(30.0f, 0.0f, 0.0f), 0.01f));
    EXPECT_EQ(actions, 1);
}

// The offsets are added to LOOK_PLAYER, whose pitch is 30: the nod goes to 25, 35 and 25 degrees
// about x, while the head shake keeps the pitch and goes to 5, -5 and 5 about y.
INSTANTIATE_TEST_SUITE_P(Answers, CamSayYes,
                         ::testing::Values(Gesture{"Nod", true, {-5.0f, 0.0f, 0.0f}, {5.0f, 0.0f, 0.0f}},
                                           Gesture{"HeadShake", false, {0.0f, 5.0f, 0.0f}, {0.0f, -5.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Cam, TournamentGlidesTheRigOntoThePlayersTableInOneSecond) {
    BoardScene scene;
    Cam& cam = scene.cam();
    engine::SceneObject& other = scene.mapObject().CreateChild("Table0");
    other.AddComponent<Pendra::Table>();
    other.transform().SetPosition({-20.0f, 0.0f, 10.0f});
    engine::SceneObject& player = scene.mapObject().CreateChild("Table1");
    player.AddComponent<Pendra::Table>();
    player.transform().SetPosition({12.0f, 0.0f, 30.0f});

    const engine::Tween glide = cam.Tournament();
    scene.world().StepSeconds(0.5f);
    // The whole way from TOURNAMENT to Table1 is (12, -43, 97), about 106.8 units long, so the rig
    // should have covered about 26.7 of them by now.
    const glm::vec3 halfway = cam.transform().position();
    // In-quad: a quarter of the way at half time.
    EXPECT_NEAR(glm::length(halfway - TOURNAMENT) / glm::length(player.transform().position() - TOURNAMENT), 0.25f,
                0.03f);
    scene.world().StepSeconds(0.5f + STEP);
    EXPECT_TRUE(glide.IsComplete());
    EXPECT_TRUE(SamePosition(cam.transform().position(), player.transform().position()));
}

TEST(Cam, TournamentWithoutAPlayersTableSaysSoAndStillLetsTheMatchGoOn) {
    BoardScene scene;
    Cam& cam = scene.cam();
    bool next = false;
    // The callback hangs on the returned tween, so the match goes on only if that tween is live
    // and runs to its end even with nowhere to glide.
    cam.Tournament().OnComplete([&] { next = true; });
    EXPECT_TRUE(scene.world().HasError("no player's table"));
    scene.world().StepSeconds(Cam::TOURNAMENT_TIME + STEP);
    EXPECT_TRUE(next);
    EXPECT_TRUE(SamePosition(cam.transform().position(), TOURNAMENT));
}

}  // namespace
