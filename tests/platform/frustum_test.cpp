/*
 * Checks the test that decides whether a placed box or a four-cornered quad can be seen by a
 * camera, and the choice of antialiasing samples from the name of the graphics driver. The shapes
 * are set against one fixed view and need no window or graphics context.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/gl/frustum.h"
#include "platform/gl/gl_renderer.h"

namespace platform::gl {
namespace {

// A camera at z = 5 looking down -z with a 40 degree square view, 0.1 to 100 deep.
Frustum View() {
    // Half of 40 degrees has a tangent of about 0.364, so at the origin, 5 units away, the view
    // reaches about 1.82 to each side. The positions in the tests are chosen around that number.
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, 5), glm::vec3(0.0f), glm::vec3(0, 1, 0));
    return Frustum(glm::perspective(glm::radians(40.0f), 1.0f, 0.1f, 100.0f) * view);
}

// The scale applies first, about the mesh's own origin, and then the move, so the position is not
// scaled.
glm::mat4 At(glm::vec3 where, float scale = 1.0f) {
    return glm::scale(glm::translate(glm::mat4(1.0f), where), glm::vec3(scale));
}

TEST(Frustum, BoxesOutsideOnePlaneAreLeftOutAndBoxesTouchingTheViewStay) {
    struct Case {
        const char* name;
        glm::vec3 localMin, localMax;
        glm::mat4 model;
        bool touches;
    };
    const glm::vec3 lo(-0.5f), hi(0.5f);
    // Some numbers: the straddling box is centred at x = -2.1 with a half side of 0.75, so its
    // right side at -1.35 is in view. The quarter turn about y carries x = 10 to z = -10, which is
    // 15 units in front of the camera.
    const std::vector<Case> cases{
        {"in front", lo, hi, At({0, 0, 0}), true},
        {"behind the camera", lo, hi, At({0, 0, 8}), false},
        {"beyond the far plane", lo, hi, At({0, 0, -200}), false},
        {"far to the left", lo, hi, At({-10, 0, 0}), false},
        {"far above", lo, hi, At({0, 10, 0}), false},
        // The centre is off screen, the box's edge is not: it must show.
        {"straddling the left edge", lo, hi, At({-2.1f, 0, 0}, 1.5f), true},
        {"a big floor under the camera", lo, hi, At({0, -2, 0}) * glm::scale(glm::mat4(1.0f), glm::vec3(400, 0.1f, 400)),
         true},
        // A mesh whose vertices sit away from its origin: the placed box counts, not the origin.
        {"off-centre vertices brought into view", {9.5f, -0.5f, -0.5f}, {10.5f, 0.5f, 0.5f}, At({-10, 0, 0}), true},
        {"off-centre vertices left out", {9.5f, -0.5f, -0.5f}, {10.5f, 0.5f, 0.5f}, At({0, 0, 0}), false},
        {"turned a quarter into view",
         {9.5f, -0.5f, -0.5f}, {10.5f, 0.5f, 0.5f},
         glm::rotate(glm::mat4(1.0f), glm::radians(90.0f), glm::vec3(0, 1, 0)) , true},
        {"flat, seen edge-on", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, At({0, 0, 0}), true},
    };
    const Frustum frustum = View();
    for (const Case& c : cases) EXPECT_EQ(frustum.Touches(c.localMin, c.localMax, c.model), c.touches) << c.name;
}

TEST(Frustum, QuadsAreLeftOutOnlyWhenAllCornersAreOutsideOnePlane) {
    const Frustum frustum = View();
    const auto square = [](glm::vec3 centre, float half) {
        return std::array<glm::vec3, 4>{centre + glm::vec3(-half, -half, 0), centre + glm::vec3(half, -half, 0),
                                        centre + glm::vec3(half, half, 0), centre + glm::vec3(-half, half, 0)};
    };
    EXPECT_TRUE(frustum.Touches(square({0, 0, 0}, 0.5f)));
    // The centre is past the left limit of 1.82, but the square's right side lies at x = -1.5.
    EXPECT_TRUE(frustum.Touches(square({-2.5f, 0, 0}, 1.0f))) << "one corner inside";
    // For each side plane, two of the corners at plus or minus 50 lie on its inner side, so no
    // single plane shuts out the whole square.
    EXPECT_TRUE(frustum.Touches(square({0, 0, 0}, 50.0f))) << "every corner outside, each on another side";
    EXPECT_FALSE(frustum.Touches(square({-10, 0, 0}, 1.0f)));
    EXPECT_FALSE(frustum.Touches(square({0, 0, 9}, 1.0f))) << "behind the camera";
}

TEST(RendererDefaults, SoftwareRasterizersGoWithoutAntialiasing) {
    struct Case {
        const char* renderer;
        int samples;
    };
    // The last name holds "LLVM" although it is a hardware driver, so a match on that word alone
    // would wrongly switch its antialiasing off.
    for (const Case& c : std::vector<Case>{{"llvmpipe (LLVM 15.0.6, 256 bits)", 0},
                                           {"softpipe", 0},
                                           {"Software Rasterizer", 0},
                                           {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", 4},
                                           {"NVIDIA GeForce RTX 3060/PCIe/SSE2", 4},
                                           {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", 4}}) {
        EXPECT_EQ(DefaultMsaaSamples(c.renderer), c.samples) << c.renderer;
    }
}

}  // namespace
}  // namespace platform::gl
