/*
 * Checks animation from the single clip up to controllers read from content files. The
 * AnimatorTest cases drive an Animator on a small figure frame by frame, at 30 frames a second,
 * and read back the state's name and the head's pitch. AnimationClipTest samples a clip directly
 * and tries the clip parser, and the last tests load a controller through Resources or feed broken
 * JSON to the parser. Most numbers follow from key times and frame counts, so a change to a clip's
 * length or to the frame rate moves them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "support/process_token.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "support/test_world.h"

namespace engine {
namespace {

// A nod: the head pitches down 20 degrees and back over `length` seconds.
AnimationClipPtr Nod(const std::string& name, float length, float pitch = 20.0f) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = name;
    clip->length = length;
    AnimationTrack track;
    track.path = "Body/Head";
    track.property = AnimatedProperty::Rotation;
    // The keys are Euler angles in degrees with the fourth number unused, as the track is not
    // marked as a quaternion. A 1 s nod reaches its full pitch at 0.5 s and is level again at 1 s.
    track.keys = {{0.0f, glm::vec4(0.0f)}, {length / 2, glm::vec4(pitch, 0.0f, 0.0f, 0.0f)}, {length, glm::vec4(0.0f)}};
    clip->tracks.push_back(track);
    return clip;
}

// Loops, so it never ends by itself, and it scales the body without touching the head's rotation.
// A head pitch seen in the tests therefore comes from a nod.
AnimationClipPtr Idle() {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "Idle";
    clip->length = 2.0f;
    clip->loop = true;
    AnimationTrack breathe;
    breathe.path = "Body";
    breathe.property = AnimatedProperty::Scale;
    breathe.keys = {{0.0f, glm::vec4(1.0f)}, {1.0f, glm::vec4(1.0f, 1.05f, 1.0f, 0.0f)}, {2.0f, glm::vec4(1.0f)}};
    clip->tracks.push_back(breathe);
    return clip;
}

// Idle is added first and serves as the default state. The order also gives the clips their
// places, with Yes at index 1 and Win third. The transition to Yes names no state to leave, while
// the one to Win names Idle, which is why a Win trigger has to wait while Yes plays.
std::shared_ptr<AnimatorController> ChallengerController(float yesLength) {
    auto controller = std::make_shared<AnimatorController>();
    controller->name = "Challenger";
    controller->AddState("Idle", Idle());
    controller->AddState("Yes", Nod("Yes", yesLength));
    controller->AddState("Win", Nod("Win", 2.0f, 45.0f));
    controller->AddTransition("", "Yes", "Yes");
    controller->AddTransition("Idle", "Win", "Win");
    return controller;
}

class AnimatorTest : public ::testing::Test {
protected:
    // The children's names must match the track path Body/Head, or the nod would move nothing. The
    // head's height of 1.5 is written by no track, so a test can see that animating the rotation
    // leaves the position alone.
    AnimatorTest() {
        SceneObject& figure = world.Object("Challenger");
        SceneObject& body = figure.CreateChild("Body");
        head = &body.CreateChild("Head").transform();
        head->SetLocalPosition({0.0f, 1.5f, 0.0f});
        animator = &figure.AddComponent<Animator>();
        animator->SetRuntimeAnimatorController(ChallengerController(1.0f));
    }

    // Brings an angle given as 0 to 360 into the range around zero, so a head tilted by -28
    // degrees, read as 332, comes back as -28.
    float HeadPitch() const {
        float pitch = head->localEulerAngles().x;
        return pitch > 180.0f ? pitch - 360.0f : pitch;
    }
    std::string StateName() const { return animator->GetCurrentAnimatorStateInfo(0).name; }

    TestWorld world;
    // Both pointers lead to objects made in world and are good only as long as it lives.
    Transform* head = nullptr;
    Animator* animator = nullptr;
};

// The frame that takes the trigger starts the clip at time 0, so the 1 s clip ends 30 frames after
// it: 15, then 14, then the last one.
TEST_F(AnimatorTest, ATriggerPlaysItsStateAndTheClipReturnsToTheDefault) {
    world.Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    animator->SetTrigger(Animator::StringToHash("Yes"));
    world.Step();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Yes"));
    // The state answers to its bare name and to the name with its layer in front.
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("Base Layer.Yes"));
    EXPECT_FALSE(animator->IsTriggerSet(Animator::StringToHash("Yes"))) << "the transition used the trigger up";

    world.Step(15);  // 0.5 s into the 1 s clip: the head is down
    EXPECT_NEAR(HeadPitch(), 20.0f, 1e-2f);
    EXPECT_EQ(StateName(), "Yes");

    world.Step(14);  // 29 frames, a hair before the end
    EXPECT_EQ(StateName(), "Yes");
    world.Step();  // 30 frames = the clip's length
    EXPECT_EQ(StateName(), "Idle");
    // Idle has no track for the head, so its clip is not what brings the pitch to 0.
    EXPECT_NEAR(HeadPitch(), 0.0f, 1e-3f);
    EXPECT_NEAR(head->localPosition().y, 1.5f, 1e-6f);
}

TEST_F(AnimatorTest, TransitionsOnlyLeaveTheirOwnStateAndUnusedTriggersWait) {
    world.Step();
    animator->SetTrigger("Yes");
    world.Step();
    ASSERT_EQ(StateName(), "Yes");

    animator->SetTrigger("Win");  // only leaves Idle
    world.Step(5);
    EXPECT_EQ(StateName(), "Yes");
    EXPECT_TRUE(animator->IsTriggerSet(Animator::StringToHash("Win")));

    // Yes is 5 frames in, so it ends within this second. Win lasts 2 s and is still playing when
    // it is checked.
    world.StepSeconds(1.0f);  // back in Idle, the waiting trigger fires
    EXPECT_EQ(StateName(), "Win");

    // A trigger taken back before the next frame has no effect.
    animator->SetTrigger("Yes");
    animator->ResetTrigger("Yes");
    world.Step();
    EXPECT_EQ(StateName(), "Win");
}

TEST_F(AnimatorTest, ADisabledAnimatorStandsStillAndSpeedScalesTime) {
    world.Step();
    animator->SetEnabled(false);
    // Set while the animator is disabled, and still waiting when it is enabled again: that is what
    // starts Yes below.
    animator->SetTrigger("Yes");
    world.Step(40);
    EXPECT_EQ(StateName(), "Idle");

    animator->SetEnabled(true);
    animator->speed = 2.0f;
    world.Step();
    ASSERT_EQ(StateName(), "Yes");
    // 14 frames at double speed are 28/30 s of clip, just short of its end.
    world.Step(14);
    EXPECT_EQ(StateName(), "Yes");
    world.Step(1);  // 15 frames at double speed = 1 s of clip
    EXPECT_EQ(StateName(), "Idle");
}

// The override goes by the clip's name, not the state's. The state is still called Yes afterwards,
// but it plays QuickYes, and looking for a clip named Yes finds nothing.
TEST_F(AnimatorTest, AnOverrideReplacesAClipWhereverTheControllerUsesIt) {
    const RuntimeAnimatorControllerPtr base = animator->runtimeAnimatorController();
    auto overrides = std::make_shared<AnimatorOverrideController>(base);
    overrides->SetOverride("Yes", Nod("QuickYes", 0.5f, -30.0f));
    animator->SetRuntimeAnimatorController(overrides);

    const auto clips = animator->runtimeAnimatorController()->animationClips();
    ASSERT_EQ(clips.size(), 3u);
    EXPECT_EQ(clips[1]->name, "QuickYes");
    EXPECT_FLOAT_EQ(clips[1]->length, 0.5f);
    EXPECT_FALSE(animator->runtimeAnimatorController()->FindClip("Yes"));
    EXPECT_EQ(base->FindClip("Yes")->length, 1.0f) << "the controller beneath is unchanged";

    world.Step();
    animator->SetTrigger("Yes");
    world.Step();
    EXPECT_EQ(StateName(), "Yes");
    EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo(0).length, 0.5f);
    world.Step(7);  // 7/30 s: on the replacement's way down to -30 at 0.25 s
    // The pitch runs in a straight line between the keys: 7/30 s of the 0.25 s way down gives -30
    // * 0.2333 / 0.25 = -28.
    EXPECT_NEAR(HeadPitch(), -28.0f, 1e-2f);
    world.Step(8);  // 0.5 s: over
    EXPECT_EQ(StateName(), "Idle");

    // A null clip takes the override away, and the animator sees the controller's own clip again
    // without being given the controller anew.
    overrides->SetOverride("Yes", nullptr);
    EXPECT_EQ(animator->runtimeAnimatorController()->FindClip("Yes")->length, 1.0f);
}

// Win is the third state and the new controller has two, so the old position would point past its
// end. The animator has to start over instead of keeping it.
TEST_F(AnimatorTest, ControllersSwappedBeneathAnOverrideRestartAtTheirDefault) {
    auto overrides = std::make_shared<AnimatorOverrideController>(animator->runtimeAnimatorController());
    animator->SetRuntimeAnimatorController(overrides);
    world.Step();
    animator->SetTrigger("Win");
    world.Step();
    ASSERT_EQ(StateName(), "Win");  // the third state

    auto small = std::make_shared<AnimatorController>();
    // Has neither a clip nor a next state that exists, so it is over at the first step and has
    // nowhere to go.
    small->AddState("Rest", nullptr).next = "Nowhere";
    small->AddState("Wave", Nod("Wave", 0.2f));
    // The default is the second state on purpose: going to the first one would give Rest and fail
    // the check.
    small->SetDefaultState("Wave");
    overrides->SetRuntimeAnimatorController(small);
    // Read without a step in between, so the swap has to show at once.
    EXPECT_EQ(StateName(), "Wave");

    // 10 frames are longer than the 0.2 s clip. Wave ends and returns to the default, which is
    // Wave itself.
    world.Step(10);
    EXPECT_EQ(StateName(), "Wave");
    EXPECT_TRUE(animator->Play("Rest"));
    world.Step();
    EXPECT_EQ(StateName(), "Wave") << "a state leading nowhere goes back to the default";
    EXPECT_FALSE(animator->Play("Missing"));
}

// Samples a clip without an Animator. The first track has keys at 0.2 s and 0.6 s only, so the
// times outside them show that the end values are held.
TEST(AnimationClipTest, TracksInterpolateAndHoldTheirEnds) {
    TestWorld world;
    SceneObject& model = world.Object("Model");
    Transform& arm = model.CreateChild("Arm").transform();
    AnimationClip clip;
    clip.length = 1.0f;
    AnimationTrack move;
    move.path = "Arm";
    move.keys = {{0.2f, glm::vec4(0.0f)}, {0.6f, glm::vec4(4.0f, 0.0f, -2.0f, 0.0f)}};
    AnimationTrack turn;
    // An empty path means the object the clip is sampled on.
    turn.path = "";
    turn.property = AnimatedProperty::Rotation;
    turn.quaternion = true;
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // Quaternion keys are stored as x, y, z, w, so the first one is no rotation at all.
    turn.keys = {{0.0f, glm::vec4(0, 0, 0, 1)}, {1.0f, glm::vec4(quarter.x, quarter.y, quarter.z, quarter.w)}};
    clip.tracks = {move, turn};

    struct Case {
        float time;
        float x;
        float yaw;
    };
    // At 0.4 s the arm is halfway between its keys, x = 2, and the turn is at 90 * 0.4 = 36
    // degrees. The turn must run at an even angular speed: blending the four numbers and
    // normalising them would give about 35.5.
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {0.4f, 2.0f, 36.0f}, {0.6f, 4.0f, 54.0f}, {1.0f, 4.0f, 90.0f}};
    for (const Case& c : cases) {
        clip.SampleAnimation(model.transform(), c.time);
        EXPECT_NEAR(arm.localPosition().x, c.x, 1e-4f) << c.time;
        EXPECT_NEAR(model.transform().localEulerAngles().y, c.yaw, 1e-2f) << c.time;
    }
}

TEST(AnimationClipTest, ContentClipsReadTheirFieldsAndRefuseBrokenOnes) {
    // Gives neither a name nor a length, so the name comes from the file name without its
    // extension and the length from the last key, 0.75 s.
    const auto good = ParseAnimationClip(nlohmann::json::parse(R"({
        "loop": true,
        "tracks": [{"path": "Head", "property": "rotation",
                    "keys": [{"t": 0, "v": [0, 0, 0]}, {"t": 0.75, "v": [10, 0, 0]}]}]})"),
                                         "AnimationsPlayer/Idles/Idle2.json");
    ASSERT_TRUE(good.asset) << good.error;
    EXPECT_EQ(good.asset->name, "Idle2");
    EXPECT_TRUE(good.asset->loop);
    EXPECT_FLOAT_EQ(good.asset->length, 0.75f);

    struct Case {
        const char* json;
        const char* reason;
    };
    // The reason is a piece of the expected message, specific enough to show that the clip was
    // refused for this fault and not for another.
    const Case cases[] = {
        {R"([1, 2])", "is a JSON object"},
        {R"({"tracks": 3})", "\"tracks\" must be a list"},
        {R"({"tracks": [{"property": "colour", "keys": [{"t": 0, "v": [0, 0, 0]}]}]})", "track 0: \"property\""},
        {R"({"tracks": [{"property": "position", "keys": []}]})", "at least one key"},
        {R"({"tracks": [{"property": "position", "keys": [{"t": 1, "v": [0,0,0]}, {"t": 0.5, "v": [0,0,0]}]}]})",
         "must not go back"},
        {R"({"tracks": [{"property": "scale", "keys": [{"t": 0, "v": [0, 0, 0, 1]}]}]})", "3 numbers"},
        {R"({"tracks": [{"property": "position", "keys": [{"t": -1, "v": [0, 0, 0]}]}]})", "0 or more"},
        {R"({"length": "long", "tracks": []})", "\"length\""},
        {R"({"tracks": [{"property": 7, "keys": [{"t": 0, "v": [0, 0, 0]}]}]})", "\"property\" must be"},
        {R"({"tracks": [{"property": "position", "keys": [{"t": 0, "v": [0, "up", 0]}]}]})", "finite numbers"},
    };
    for (const Case& c : cases) {
        const auto result = ParseAnimationClip(nlohmann::json::parse(c.json), "Animations/Broken.json");
        EXPECT_FALSE(result.asset) << c.json;
        // The message must also name the file, so that whoever edits the content knows where to
        // look.
        EXPECT_NE(result.error.find("Animations/Broken.json"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

class AnimationContentTest : public ::testing::Test {
protected:
    AnimationContentTest() {
        // The process token keeps test programs that run at the same time apart, and the fixture's
        // address does so for fixtures within one process.
        root = std::filesystem::temp_directory_path() /
               ("trapdoor-anim-" + testing_support::ProcessToken() + "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(root / "Challengers");
    }
    ~AnimationContentTest() override { std::filesystem::remove_all(root); }

    // The folder must already be there, as a file stream does not create it. The stream closes at
    // the end of the statement, so the text is on disk before anything loads it.
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(root / path) << text;
    }

    TestWorld world;
    std::filesystem::path root;
};

TEST_F(AnimationContentTest, AControllerLoadsItsClipsThroughTheResources) {
    Write("Challengers/Yes.json",
          R"({"tracks": [{"path": "", "property": "position", "keys": [{"t": 0, "v": [0,0,0]}, {"t": 1.25, "v": [0,1,0]}]}]})");
    // Idle is written inside the controller and listed second, so defaultState has to be followed
    // and not just the first state taken. No is declared without a transition, and Yes is known
    // only from one, yet both must end up among the triggers.
    Write("Challengers/Challenger.json", R"({
        "defaultState": "Idle",
        "triggers": ["No"],
        "states": [
            {"name": "Yes", "clip": "Challengers/Yes", "next": "Idle"},
            {"name": "Idle", "clip": {"name": "Idle", "loop": true, "length": 1, "tracks": []}}
        ],
        "transitions": [{"from": "*", "trigger": "Yes", "to": "Yes"}]})");
    Write("Challengers/Broken.json", R"({"states": [{"name": "A", "clip": "Challengers/Missing"}]})");
    // Loads from the temporary folder instead of the game's content. The loaders have to be
    // registered before the first Load.
    Resources resources(root);
    RegisterAnimationLoaders(resources);

    const auto controller = resources.Load<AnimatorController>("Challengers/Challenger");

    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->name, "Challenger");
    EXPECT_EQ(controller->states()[static_cast<std::size_t>(controller->defaultStateIndex())].name, "Idle");
    ASSERT_TRUE(controller->FindClip("Yes"));
    EXPECT_FLOAT_EQ(controller->FindClip("Yes")->length, 1.25f);
    EXPECT_EQ(controller->triggers(), (std::vector<std::string>{"No", "Yes"}));
    // Compares the pointers: loading the clip by its path gives the very object the controller
    // holds, not an equal copy.
    EXPECT_EQ(resources.Load<AnimationClip>("Challengers/Yes"), controller->FindClip("Yes")) << "one shared clip";

    // One missing clip refuses the whole controller, and the logged error names the clip's path.
    EXPECT_FALSE(resources.Load<AnimatorController>("Challengers/Broken"));
    EXPECT_TRUE(world.HasError("Challengers/Missing"));
}

TEST(AnimatorControllerParseTest, BrokenControllersAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"states": []})", "at least one state"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "a second state \"A\""},
        {R"({"states": [{"name": "A", "next": "B"}]})", "leads to no state \"B\""},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})", "\"defaultState\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"trigger": "Go", "to": "B"}]})", "no state \"B\""},
        {R"({"states": [{"name": "A", "clip": 3}]})", "a clip path or a clip object"},
        {R"({"name": 5, "states": [{"name": "A"}]})", "\"name\" must be a string"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": 2, "trigger": "Go", "to": "A"}]})", "\"from\""},
    };
    for (const Case& c : cases) {
        // No resources are passed, as none of the cases names a clip by its path.
        const auto result = ParseAnimatorController(nlohmann::json::parse(c.json), "Anim/C.json", nullptr);
        EXPECT_FALSE(result.asset) << c.json;
        EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    }
}

}  // namespace
}  // namespace engine
