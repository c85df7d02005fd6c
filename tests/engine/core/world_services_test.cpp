/*
 * Exercises the services a world offers beside its components: random ranges, the trace, the
 * clock, input handlers, transforms and component searches. Most tests build a TestWorld, change
 * or step it, and compare the result with values worked out by hand. The trace test that kills a
 * process needs the POSIX headers: it forks a writer that reports over a pipe how many lines it
 * has emitted. The transform tests share ExpectVec for rounded comparisons, and one of them checks
 * remembered matrices exactly against a plain recursive calculation.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace {

using engine::SceneObject;

// The integer range leaves out its upper bound, so Range(3, 6) gives 3, 4 or 5, while a real draw
// may equal either bound. The fixed seed makes the 2000 draws the same in each run. An empty range
// such as (4, 4) returns its lower bound.
TEST(RandomRanges, IntegersExcludeTheTopRealsReachBothEnds) {
    engine::RandomGenerator g(1);
    bool sawMin = false;
    for (int i = 0; i < 2000; ++i) {
        const int v = g.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        sawMin = sawMin || v == 3;
        const float f = g.Range(-1.0f, 1.0f);
        ASSERT_GE(f, -1.0f);
        ASSERT_LE(f, 1.0f);
    }
    EXPECT_TRUE(sawMin);
    EXPECT_EQ(g.Range(4, 4), 4);
}

// The draws of a and b alternate, so state shared between generators would show up as a
// difference.
TEST(RandomRanges, SameSeedSameDraws) {
    engine::RandomGenerator a(9), b(9);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(Trace, LinesCarryTimeFrameAndEventFirstInOrder) {
    TestWorld w;
    w.Step(3);
    engine::Trace::Emit("drop", {{"board", "player"}, {"character", "Baby"}});
    bool built = false;
    // Closing ends the recording but keeps the lines already held, which are read below.
    w->trace().Close();
    // The fields come from a function here, so that costly ones need not be worked out when nobody
    // is recording.
    engine::Trace::Emit("coins", [&] {
        built = true;
        return engine::TraceFields{{"delta", 1}};
    });
    EXPECT_FALSE(built);  // nothing is built while no trace is open
    ASSERT_EQ(w->trace().lines().size(), 1u);
    // Three frames of 1/30 s give t = 0.1. The fields follow t, frame and ev in the order in which
    // they were passed.
    EXPECT_EQ(w->trace().lines()[0], R"({"t":0.1,"frame":3,"ev":"drop","board":"player","character":"Baby"})");
}

TEST(Trace, FileIsWrittenAndUnwritablePathIsAnError) {
    TestWorld w;
    const std::string path = std::string(TRAPDOOR_BINARY_DIR) + "/core_trace_test.jsonl";
    ASSERT_TRUE(w->trace().OpenFile(path));
    engine::Trace::Emit("a");
    engine::Trace::Emit("b", {{"x", 1}});
    w->trace().Close();
    std::ifstream in(path);
    std::string l1, l2;
    std::getline(in, l1);
    std::getline(in, l2);
    EXPECT_NE(l1.find(R"("ev":"a")"), std::string::npos);
    EXPECT_NE(l2.find(R"("x":1)"), std::string::npos);
    std::remove(path.c_str());
    EXPECT_FALSE(w->trace().OpenFile("/nonexistent-dir/trace.jsonl"));
    // The error has to name the path that could not be opened.
    EXPECT_TRUE(w.HasError("/nonexistent-dir/trace.jsonl"));
}

// The crash check reads a killed run's trace as what the run had stored: a
// line emitted must be in the file at once, not in a buffer that dies with
// the process.
TEST(Trace, EveryLineEmittedIsInTheFileWhenTheProcessIsKilled) {
    const std::string path = std::string(TRAPDOOR_BINARY_DIR) + "/core_trace_kill_test.jsonl";
    int pipeEnds[2];
    // Made before the fork, so that both processes hold its two ends.
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // With the parent's end as the only reader, the child cannot go on writing for ever once
        // the parent is gone.
        close(pipeEnds[0]);
        engine::World world;
        world.MakeCurrent();
        // The child leaves through _exit, which skips the exit handlers and stream buffers it
        // inherited from the test program.
        if (!world.trace().OpenFile(path)) _exit(2);
        for (int i = 0;; ++i) {
            engine::Trace::Emit("coins", {{"balance", i}});
            const char done = 1;
            // The byte is sent only after Emit has returned, so each byte in the pipe vouches for
            // one finished line. When the pipe is full the child simply blocks here until it is
            // read or killed.
            if (write(pipeEnds[1], &done, 1) != 1) _exit(3);
        }
    }
    // Needed for the drain below to end: read reports the end of the pipe only when no process
    // holds the writing end any more.
    close(pipeEnds[1]);
    char buffer[256];
    int emitted = 0;
    while (emitted < 50) {
        ASSERT_EQ(read(pipeEnds[0], buffer, 1), 1) << "the writer stopped early";
        ++emitted;
    }
    // SIGKILL cannot be caught, so no destructor or flush in the child gets a chance to save
    // buffered lines.
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // Waits until the child is really dead, so that neither the pipe nor the file grows while they
    // are counted.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Counts the bytes the child sent after the fiftieth and before it died. With 200 of them
    // left, emitted becomes 250.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) emitted += static_cast<int>(got);
    close(pipeEnds[0]);

    std::ifstream in(path);
    int complete = 0;
    // A last line cut off before its newline makes getline hit the end of the file, and is not
    // counted as complete.
    for (std::string line; std::getline(in, line) && !in.eof();) ++complete;
    // The file may hold one line more than was reported, if the child died between Emit and its
    // write. Fewer lines would mean that some were lost.
    EXPECT_GE(complete, emitted);
    std::remove(path.c_str());
}

// Thirty frames of 1/30 s make one unscaled second. At half scale the game clock gets 0.5 s, and
// deltaTime is the scaled 1/60 s.
TEST(Clock, FixedStepsSimulateBothClocks) {
    TestWorld w;
    w->clock().SetTimeScale(0.5f);
    w.Step(30);
    EXPECT_NEAR(engine::Time().unscaledTime(), 1.0f, 1e-5f);
    EXPECT_NEAR(engine::Time().time(), 0.5f, 1e-5f);
    EXPECT_NEAR(engine::Time().deltaTime(), 1.0f / 60.0f, 1e-6f);
    EXPECT_EQ(engine::Time().frameCount(), 30);
}

TEST(InputHandlers, RunInPriorityOrderAndMayConsume) {
    TestWorld w;
    std::vector<std::string> order;
    // Registered first but with the higher number, so the expected order shows that the lower
    // number runs first, whatever the order of registration.
    w->AddInputHandler(10, [&](engine::InputFrame& in) { order.push_back("world:" + std::to_string(in.pointers.size())); });
    w->AddInputHandler(0, [&](engine::InputFrame& in) {
        order.push_back("ui");
        in.pointers.clear();  // the UI took the tap
    });
    engine::InputFrame frame;
    frame.pointers.push_back({});
    w.StepWithInput(frame);
    // The handlers share one frame by reference: the single pointer was cleared by "ui", so the
    // later handler counts 0.
    EXPECT_EQ(order, (std::vector<std::string>{"ui", "world:0"}));
}

void ExpectVec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(Transforms, EulerRoundTripsAndAxesMatchTheGameConvention) {
    // The angles are compared as they are, not modulo 360, so the conversion must return 350 and
    // not -10. The first angle stays within 90 degrees of level, because a steeper one would come
    // back as a different but equal triple.
    const glm::vec3 cases[] = {{10, 20, 30}, {0, 270, 0}, {350, 45, 5}, {80, 190, 300}};
    for (const auto& e : cases) ExpectVec(engine::QuatToEuler(engine::EulerToQuat(e)), e);
    TestWorld w;
    SceneObject& o = w.Object("o");
    o.transform().SetEulerAngles({0, 90, 0});
    ExpectVec(o.transform().forward(), {1, 0, 0});  // turning right by 90 faces +X
    o.transform().LookAt({0, 0, -5});
    ExpectVec(o.transform().forward(), {0, 0, -1});
    // Facing backwards must come from a turn about Y, not from tipping over, so up still points
    // along +Y.
    ExpectVec(o.transform().up(), {0, 1, 0});
}

TEST(Transforms, ParentingKeepsOrResetsTheWorldPose) {
    TestWorld w;
    SceneObject& parent = w.Object("p");
    parent.transform().SetPosition({5, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    SceneObject& child = w.Object("c");
    child.transform().SetPosition({5, 0, 2});
    // Keeps the world pose, so the local one is recomputed. The offset (0, 0, 2) becomes local
    // (-1, 0, 0) under the turn of 90 degrees and the scale of 2, and the local scale becomes 0.5.
    child.SetParent(&parent, true);
    ExpectVec(child.transform().position(), {5, 0, 2});
    ExpectVec(child.transform().lossyScale(), {1, 1, 1});
    ExpectVec(parent.transform().InverseTransformPoint(parent.transform().TransformPoint({1, 2, 3})), {1, 2, 3});
    SceneObject& other = w.Object("o");
    other.transform().SetLocalPosition({0, 0, 1});
    other.SetParent(&parent, false);
    // The local pose is kept instead: (0, 0, 1) is doubled, turned to face +X and moved by the
    // parent, which gives (7, 0, 0).
    ExpectVec(other.transform().position(), parent.transform().TransformPoint({0, 0, 1}));
    // Refused: a parent cannot move under its own child.
    parent.SetParent(&child);
    EXPECT_TRUE(w.HasError("descendant"));
    EXPECT_EQ(parent.parent(), nullptr);
}

// The world matrix worked out from scratch, parent by parent.
glm::mat4 WorldMatrixFromScratch(const SceneObject& o) {
    const glm::mat4 local = o.transform().localMatrix();
    // The parent's matrix stands on the left, so a point goes through the local transform first.
    // The recursion ends at a root, whose local matrix is its world matrix.
    return o.parent() ? WorldMatrixFromScratch(*o.parent()) * local : local;
}

TEST(Transforms, WorldMatricesFollowEveryMoveOfTheObjectOrAboveIt) {
    TestWorld w;
    SceneObject& top = w.Object("top");
    SceneObject& mid = top.CreateChild("mid");
    SceneObject& leaf = mid.CreateChild("leaf");
    SceneObject& other = w.Object("other");
    other.transform().SetLocalPosition({-4, 1, 0});
    leaf.transform().SetLocalPosition({0, 0, 1});
    struct Move {
        const char* what;
        std::function<void()> apply;
    };
    // The moves build on one another in this order: "the other parent moved" matters only because
    // leaf was put under other just before.
    const std::vector<Move> moves = {
        {"top local position", [&] { top.transform().SetLocalPosition({1, 2, 3}); }},
        {"top local rotation", [&] { top.transform().SetLocalRotation(engine::EulerToQuat({0, 30, 0})); }},
        {"top local scale", [&] { top.transform().SetLocalScale({2, 1, 1}); }},
        {"mid local euler angles", [&] { mid.transform().SetLocalEulerAngles({10, 0, 20}); }},
        {"mid world position", [&] { mid.transform().SetPosition({0, 5, 0}); }},
        {"mid world rotation", [&] { mid.transform().SetRotation(engine::EulerToQuat({0, 0, 45})); }},
        {"top turned about itself", [&] { top.transform().Rotate({0, 15, 0}); }},
        {"top turned in the world", [&] { top.transform().Rotate({5, 0, 0}, true); }},
        {"mid translated", [&] { mid.transform().Translate({1, 0, 0}); }},
        {"mid looks at a point", [&] { mid.transform().LookAt({3, 3, 3}); }},
        {"leaf moved under another parent", [&] { leaf.SetParent(&other, false); }},
        {"the other parent moved", [&] { other.transform().SetLocalPosition({7, 0, 0}); }},
        {"leaf made a root", [&] { leaf.SetParent(nullptr, false); }},
        {"leaf back under mid", [&] { leaf.SetParent(&mid, false); }},
    };
    for (const Move& move : moves) {
        // Asked before each move, so a remembered matrix is on hand to go stale.
        (void)leaf.transform().localToWorldMatrix();
        (void)leaf.transform().worldToLocalMatrix();
        move.apply();
        const glm::mat4 expected = WorldMatrixFromScratch(leaf);
        // Compared exactly, without a tolerance, so the transform has to multiply in the same
        // order as the helper. Grouping the products differently could fail by a rounding error
        // alone.
        EXPECT_EQ(leaf.transform().localToWorldMatrix(), expected) << move.what;
        EXPECT_EQ(leaf.transform().worldToLocalMatrix(), glm::inverse(expected)) << move.what;
        const glm::vec3 local = leaf.transform().localPosition();
        const glm::vec3 place =
            leaf.parent() ? glm::vec3(WorldMatrixFromScratch(*leaf.parent()) * glm::vec4(local, 1.0f)) : local;
        // The position must equal the parent's matrix applied to the local position, or for a root
        // the local position itself.
        EXPECT_EQ(leaf.transform().position(), place) << move.what;
    }
}

// The search goes down a whole branch before the next sibling, so the mark on a1 is found before
// the one on b, although b is nearer to the root. Switching off a hides a1 as well, unless
// inactive objects are asked for.
TEST(Searches, ObjectFirstThenDepthFirstWithOrWithoutInactive) {
    struct Mark : engine::ComponentT<Mark> {
        explicit Mark(int i) : id(i) {}
        int id;
    };
    TestWorld w;
    SceneObject& root = w.Object("root");
    SceneObject& a = root.CreateChild("a");
    SceneObject& a1 = a.CreateChild("a1");
    SceneObject& b = root.CreateChild("b");
    a1.AddComponent<Mark>(1);
    b.AddComponent<Mark>(2);
    EXPECT_EQ(root.GetComponentInChildren<Mark>()->id, 1);
    a.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Mark>()->id, 2);
    EXPECT_EQ(root.GetComponentInChildren<Mark>(true)->id, 1);
    EXPECT_EQ(root.GetComponentsInChildren<Mark>().size(), 1u);
    EXPECT_EQ(root.GetComponentsInChildren<Mark>(true).size(), 2u);
    // The search upwards begins at a1 itself, whose own mark is passed over because its parent is
    // switched off.
    EXPECT_EQ(a1.GetComponentInParent<Mark>(), nullptr);
    EXPECT_EQ(a1.GetComponentInParent<Mark>(true)->id, 1);
    EXPECT_EQ(engine::FindObjectsOfType<Mark>().size(), 1u);
    EXPECT_EQ(engine::FindObjectsOfType<Mark>(true).size(), 2u);
    // Finding a child by name works even while its parent is inactive.
    EXPECT_EQ(a.transform().Find("a1"), &a1.transform());
}

}  // namespace
