#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/gl/ui_geometry.h"

namespace platform::gl {
namespace {

float PolygonArea(const std::vector<glm::vec2>& fan) {
    float area = 0.0f;
    for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
        const glm::vec2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

TEST(UiGeometry, FilledAreaFollowsTheFillAmount) {
    const engine::FillMethod methods[] = {engine::FillMethod::Horizontal, engine::FillMethod::Vertical,
                                          engine::FillMethod::Radial180, engine::FillMethod::Radial360};
    for (const engine::FillMethod method : methods) {
        for (int origin = 0; origin < 4; ++origin) {
            for (const bool clockwise : {true, false}) {
                for (const float amount : {0.25f, 0.5f, 1.0f}) {
                    const float area = PolygonArea(FilledPolygon(method, origin, amount, clockwise));
                    // Radial 180 is half a turn around an edge's middle: its halves are equal, its quarters not.
                    if (method == engine::FillMethod::Radial180 && amount == 0.25f) continue;
                    EXPECT_NEAR(area, amount, 1e-3f) << static_cast<int>(method) << " origin " << origin;
                }
            }
        }
    }
}

TEST(UiGeometry, EmptyFillDrawsNothingAndOverfullIsClamped) {
    EXPECT_TRUE(FilledPolygon(engine::FillMethod::Radial360, 0, 0.0f, true).empty());
    EXPECT_NEAR(PolygonArea(FilledPolygon(engine::FillMethod::Horizontal, 0, 3.0f, true)), 1.0f, 1e-5f);
}

TEST(UiGeometry, Radial90SweepsAQuarterCircleOfTheSquare) {
    // Around the bottom-left corner half a sweep cuts the square along its diagonal.
    EXPECT_NEAR(PolygonArea(FilledPolygon(engine::FillMethod::Radial90, 0, 0.5f, true)), 0.5f, 1e-3f);
    EXPECT_NEAR(PolygonArea(FilledPolygon(engine::FillMethod::Radial90, 2, 1.0f, false)), 1.0f, 1e-3f);
}

TEST(UiGeometry, NineSliceKeepsBordersAtTheirPixelSize) {
    engine::UiQuad quad;
    quad.corners = {glm::vec2(0, 0), glm::vec2(300, 0), glm::vec2(300, 100), glm::vec2(0, 100)};
    quad.texture = std::make_shared<engine::Texture>();
    quad.border = {10, 20, 10, 20};  // left, top, right, bottom in texture pixels
    quad.pixelsPerUnit = 2.0f;
    std::vector<Vertex> out;
    AppendUiQuad(quad, {64, 64}, false, out);
    EXPECT_EQ(out.size(), 9u * 6u);
    std::vector<float> xs, ys;
    for (const Vertex& v : out) {
        xs.push_back(v.position.x);
        ys.push_back(v.position.y);
    }
    auto has = [](const std::vector<float>& values, float want) {
        return std::any_of(values.begin(), values.end(), [&](float v) { return std::abs(v - want) < 1e-3f; });
    };
    EXPECT_TRUE(has(xs, 20) && has(xs, 280));
    EXPECT_TRUE(has(ys, 40) && has(ys, 60));
    // Border uvs sit at the border's texture pixels.
    std::vector<float> us;
    for (const Vertex& v : out) us.push_back(v.uv.x);
    EXPECT_TRUE(has(us, 10.0f / 64.0f) && has(us, 54.0f / 64.0f));
}

TEST(UiGeometry, NineSliceSqueezesBordersInATinyRect) {
    engine::UiQuad quad;
    quad.corners = {glm::vec2(0, 0), glm::vec2(10, 0), glm::vec2(10, 10), glm::vec2(0, 10)};
    quad.texture = std::make_shared<engine::Texture>();
    quad.border = {20, 20, 20, 20};
    std::vector<Vertex> out;
    AppendUiQuad(quad, {64, 64}, false, out);
    for (const Vertex& v : out) {
        EXPECT_GE(v.position.x, 0.0f);
        EXPECT_LE(v.position.x, 10.0f);
    }
}

TEST(UiGeometry, RotatedCornersCarryTheFill) {
    engine::UiQuad quad;
    // Turned a quarter: the rect's top edge runs down the screen.
    quad.corners = {glm::vec2(100, 0), glm::vec2(100, 100), glm::vec2(0, 100), glm::vec2(0, 0)};
    quad.filled = true;
    quad.fillAmount = 0.5f;
    std::vector<Vertex> out;
    AppendUiQuad(quad, {1, 1}, false, out);
    for (const Vertex& v : out) EXPECT_LE(v.position.y, 50.0f + 1e-3f);
}

TEST(UiGeometry, RenderTargetsAreSampledUpsideDown) {
    engine::UiQuad quad;
    quad.corners = {glm::vec2(0, 0), glm::vec2(10, 0), glm::vec2(10, 10), glm::vec2(0, 10)};
    std::vector<Vertex> plain, target;
    AppendUiQuad(quad, {1, 1}, false, plain);
    AppendUiQuad(quad, {1, 1}, true, target);
    ASSERT_EQ(plain.size(), target.size());
    for (std::size_t i = 0; i < plain.size(); ++i) EXPECT_FLOAT_EQ(plain[i].uv.y, 1.0f - target[i].uv.y);
}

TEST(UiGeometry, TexelsPerPixelIsThePartShrunkTheMost) {
    struct Case {
        const char* what;
        glm::vec2 rect;
        glm::vec4 uvRect;
        glm::vec4 border;
        float pixelsPerUnit;
        float expected;
    };
    const Case cases[] = {
        {"at its own size", {64, 64}, {0, 0, 1, 1}, {}, 1.0f, 1.0f},
        {"halved", {32, 32}, {0, 0, 1, 1}, {}, 1.0f, 2.0f},
        {"stretched one way, kept the other", {128, 64}, {0, 0, 1, 1}, {}, 1.0f, 1.0f},
        {"squashed one way only", {64, 16}, {0, 0, 1, 1}, {}, 1.0f, 4.0f},
        {"a quarter of an atlas at its size", {32, 32}, {0.5f, 0.5f, 0.5f, 0.5f}, {}, 1.0f, 1.0f},
        // Borders of 10 texels at 20 pixels; the middle's 44 texels across 260 by 60 pixels.
        {"nine-slice, enlarged everywhere", {300, 100}, {0, 0, 1, 1}, {10, 10, 10, 10}, 2.0f, 44.0f / 60.0f},
        // Borders at half a pixel per texel shrink by two, however large the middle is.
        {"nine-slice with shrunk borders", {300, 100}, {0, 0, 1, 1}, {10, 10, 10, 10}, 0.5f, 2.0f},
        // 40 texels of border squeezed into 20 pixels; the middle is gone and does not count.
        {"nine-slice squeezed", {20, 20}, {0, 0, 1, 1}, {20, 20, 20, 20}, 1.0f, 2.0f},
    };
    for (const Case& c : cases) {
        engine::UiQuad quad;
        quad.corners = {glm::vec2(0, 0), glm::vec2(c.rect.x, 0), c.rect, glm::vec2(0, c.rect.y)};
        quad.texture = std::make_shared<engine::Texture>();
        quad.uvRect = c.uvRect;
        quad.border = c.border;
        quad.pixelsPerUnit = c.pixelsPerUnit;
        EXPECT_NEAR(TexelsPerPixel(quad, {64, 64}), c.expected, 1e-4f) << c.what;
    }
}

TEST(UiGeometry, TexelsPerPixelFollowsATurnedQuadsOwnSides) {
    engine::UiQuad quad;
    // 64 by 32 pixels, turned an eighth: its corners span more of the screen than that.
    const float k = std::sqrt(0.5f);
    const glm::vec2 across = glm::vec2(k, k) * 64.0f, down = glm::vec2(-k, k) * 32.0f;
    quad.corners = {glm::vec2(100, 0), glm::vec2(100, 0) + across, glm::vec2(100, 0) + across + down,
                    glm::vec2(100, 0) + down};
    quad.texture = std::make_shared<engine::Texture>();
    EXPECT_NEAR(TexelsPerPixel(quad, {64, 64}), 2.0f, 1e-4f);
}

TEST(UiGeometry, ANineSlicesMiddleComesLastWithThePicturePixelsItShows) {
    engine::UiQuad quad;
    quad.corners = {glm::vec2(0, 0), glm::vec2(300, 0), glm::vec2(300, 100), glm::vec2(0, 100)};
    quad.texture = std::make_shared<engine::Texture>();
    quad.uvRect = {0.5f, 0.25f, 0.5f, 0.5f};  // a 32 x 32 sprite at (32, 16) of a 64 x 64 atlas
    quad.border = {4, 6, 8, 10};              // left, top, right, bottom
    std::vector<Vertex> out;
    SliceMiddle middle;
    AppendUiQuad(quad, {64, 64}, false, out, &middle);
    ASSERT_EQ(out.size(), 9u * 6u);
    EXPECT_EQ(middle.firstVertex, 8u * 6u);
    EXPECT_EQ(middle.vertexCount, 6u);
    EXPECT_EQ(middle.texels, glm::vec4(36, 22, 56, 38));
    // Its vertices read the picture inside those pixels, and its corners reach them.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (std::size_t i = middle.firstVertex; i < out.size(); ++i) {
        lo = glm::min(lo, out[i].uv * 64.0f);
        hi = glm::max(hi, out[i].uv * 64.0f);
    }
    EXPECT_NEAR(lo.x, 36.0f, 1e-3f);
    EXPECT_NEAR(lo.y, 22.0f, 1e-3f);
    EXPECT_NEAR(hi.x, 56.0f, 1e-3f);
    EXPECT_NEAR(hi.y, 38.0f, 1e-3f);

    // A plain quad, or a slice whose middle is squeezed away, has none.
    for (const glm::vec4 border : {glm::vec4(0), glm::vec4(200, 6, 200, 10)}) {
        quad.border = border;
        out.clear();
        AppendUiQuad(quad, {64, 64}, false, out, &middle);
        EXPECT_EQ(middle.vertexCount, 0u);
    }
}

}  // namespace
}  // namespace platform::gl
