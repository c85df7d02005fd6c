/*
 * Draws small scenes with the real renderer in a hidden window and checks single pixels, pixel
 * counts and the renderer's own counters for the last frame. A test fills a render list with
 * cameras, meshes, sprites and UI, renders it, and reads the screen back as an image whose rows
 * count from the top. Several tests render many frames in a row, because the renderer keeps
 * textures, vertices and a picture of resting things between frames. The counters describe the
 * latest render alone, so they must be read before the next one. Where other options are needed, a
 * test makes a second renderer in the same window.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/world.h"
#include "engine/scene3d/mesh.h"
#include "tests/platform/gl_fixture.h"

namespace platform::testing {
namespace {

// Builds a cube of side 1 around the origin. The faces share no vertices, because each one needs
// its own normal for flat lighting: 6 faces of 4 vertices give 24 positions and 36 indices.
std::shared_ptr<engine::MeshData> UnitCube() {
    auto mesh = std::make_shared<engine::MeshData>();
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // Any axis across the normal will do. For the top and bottom faces it has to be x, since
        // the cross product of the normal with y would be zero there.
        const glm::vec3 u = std::abs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
        // With v = n x u, the cross product of u and v is n again, so the corners run
        // counterclockwise seen from outside. For n = +z, u is +y and v is -x.
        const glm::vec3 v = glm::cross(n, u);
        // Taken before the four corners are added, so it is the index of this face's first vertex:
        // 0, 4, 8 and so on.
        const auto base = static_cast<std::uint32_t>(mesh->positions.size());
        for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
            // For n = +z and c = (-1, -1) this gives (0.5, -0.5, 0.5), a corner of the cube.
            mesh->positions.push_back(0.5f * (n + c.x * u + c.y * v));
            mesh->normals.push_back(n);
            mesh->uvs.push_back((c + glm::vec2(1.0f)) * 0.5f);
        }
        mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // The bounds are written by hand, not worked out from the positions, so a change of the 0.5
    // above has to be made here too.
    mesh->boundsMin = glm::vec3(-0.5f);
    mesh->boundsMax = glm::vec3(0.5f);
    return mesh;
}

// One square facing the camera (+z), for blending checks where a cube's back face would add a layer.
std::shared_ptr<engine::MeshData> FlatSquare() {
    auto mesh = std::make_shared<engine::MeshData>();
    mesh->positions = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    mesh->normals.assign(4, glm::vec3(0, 0, 1));
    mesh->uvs = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    mesh->indices = {0, 1, 2, 0, 2, 3};
    mesh->boundsMin = {-0.5f, -0.5f, 0};
    mesh->boundsMax = {0.5f, 0.5f, 0};
    return mesh;
}

// Makes a new texture with its own pixels at each call. Tests that count textures therefore call
// it once and share the result.
engine::TexturePtr SolidTexture(glm::u8vec4 color, int size = 4) {
    auto image = std::make_shared<engine::Image>();
    image->width = image->height = size;
    for (int i = 0; i < size * size; ++i) image->rgba.insert(image->rgba.end(), {color.r, color.g, color.b, color.a});
    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = size;
    texture->pixels = image;
    return texture;
}

// Gives the corners in screen pixels with y growing downwards: top left, top right, bottom right,
// bottom left. The quads of the UI take them in this order.
std::array<glm::vec2, 4> Rect(float x, float y, float w, float h) {
    return {glm::vec2(x, y), glm::vec2(x + w, y), glm::vec2(x + w, y + h), glm::vec2(x, y + h)};
}

// The limits leave room for rounding and slight blending, but a true mixture matches none of the
// four: half red over green, about (128, 127, 0), is neither red, green nor black.
bool IsRed(glm::u8vec4 p) { return p.r > 200 && p.g < 60 && p.b < 60; }
bool IsGreen(glm::u8vec4 p) { return p.g > 200 && p.r < 60 && p.b < 60; }
bool IsBlack(glm::u8vec4 p) { return p.r < 10 && p.g < 10 && p.b < 10; }
bool IsBlue(glm::u8vec4 p) { return p.b > 200 && p.r < 60 && p.g < 60; }

engine::CameraView LookingAtOrigin(float aspect) {
    engine::CameraView camera;
    camera.position = {0.0f, 0.0f, 5.0f};
    camera.view = glm::lookAt(camera.position, glm::vec3(0.0f), glm::vec3(0, 1, 0));
    camera.projection = glm::perspective(glm::radians(40.0f), aspect, 0.1f, 100.0f);
    camera.clearColor = {0, 0, 0, 1};
    return camera;
}

// Where a cube of side `size` centred on `where` stands.
glm::mat4 BoxModel(glm::vec3 where, float size) {
    // The scale comes first and then the move, so the position stays in world units whatever the
    // size.
    return glm::translate(glm::mat4(1.0f), where) * glm::scale(glm::mat4(1.0f), glm::vec3(size));
}

// An unlit cube of one colour, as the still-picture tests place them.
engine::DrawMesh UnlitBox(glm::vec3 where, glm::vec4 color, float size) {
    engine::DrawMesh mesh;
    mesh.mesh = UnitCube();
    mesh.color = color;
    mesh.lit = false;
    mesh.model = BoxModel(where, size);
    return mesh;
}

// The screen pixel, counted from the top left, that `camera` projects a point of the world on.
glm::ivec2 ScreenPixelOf(const engine::RenderList& list, const engine::CameraView& camera, glm::vec3 point) {
    const glm::vec4 viewport{0, 0, list.screenWidth, list.screenHeight};
    // glm counts window rows from the bottom, the image from the top. On a screen 256 pixels high,
    // row 0 from the bottom becomes row 255 here.
    const glm::vec3 s = glm::project(point, camera.view, camera.projection, viewport);
    return glm::ivec2(static_cast<int>(s.x), list.screenHeight - 1 - static_cast<int>(s.y));
}

TEST_F(GlFixture, RedBoxAppearsWhereTheCameraProjectsIt) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(static_cast<float>(list.screenWidth) / list.screenHeight);
    engine::DrawMesh box;
    box.mesh = UnitCube();
    box.color = {1, 0, 0, 1};
    box.lit = false;
    // On a 256 pixel square the centre lands at about x = 128 + 70 = 198 and, once flipped, row
    // 92: to the right of the middle and above it.
    const glm::vec3 where{1.0f, 0.5f, 0.0f};
    box.model = glm::translate(glm::mat4(1.0f), where) * glm::scale(glm::mat4(1.0f), glm::vec3(0.6f));
    camera.meshes.push_back(box);
    list.cameras.push_back(camera);

    const engine::Image image = RenderAndRead(list, "red_box");
    const glm::vec4 viewport{0, 0, list.screenWidth, list.screenHeight};
    const glm::vec3 projected = glm::project(where, camera.view, camera.projection, viewport);
    const int cx = static_cast<int>(projected.x), cy = list.screenHeight - 1 - static_cast<int>(projected.y);
    ASSERT_GT(cx, 0);
    ASSERT_GT(cy, 0);
    EXPECT_TRUE(IsRed(Pixel(image, cx, cy))) << "box centre at " << cx << "," << cy;
    // The box lies right of and above the screen's centre: the opposite corner stays clear.
    EXPECT_TRUE(IsBlack(Pixel(image, list.screenWidth / 4, list.screenHeight * 3 / 4)));
    // Ten pixels left of and below the middle. A box drawn at the centre of the screen, with its
    // position ignored, would cover this pixel.
    EXPECT_TRUE(IsBlack(Pixel(image, list.screenWidth / 2 - 10, list.screenHeight / 2 + 10)));
}

TEST_F(GlFixture, ToonLightingFallsIntoFlatBands) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(static_cast<float>(list.screenWidth) / list.screenHeight);
    // With no ambient light, the brightness of the face comes from the one lamp alone.
    camera.ambient = glm::vec3(0.0f);
    // The light travels along -z, straight onto the face turned to the camera, so that face gets
    // its full strength.
    camera.lights.push_back({engine::LightKind::Directional, {}, glm::normalize(glm::vec3(0, 0, -1)), {1, 1, 1}, 1.0f});
    engine::DrawMesh box;
    box.mesh = UnitCube();
    box.color = {1, 1, 1, 1};
    box.model = glm::scale(glm::mat4(1.0f), glm::vec3(1.5f));
    camera.meshes.push_back(box);
    list.cameras.push_back(camera);
    const engine::Image image = RenderAndRead(list, "toon_box");
    // The face turned to the light is fully lit and evenly so.
    const glm::u8vec4 centre = Pixel(image, list.screenWidth / 2, list.screenHeight / 2);
    // Both pixels lie on the same face, which reaches some 60 pixels from the middle. They must be
    // equal to the last digit, since a flat band has no gradient.
    const glm::u8vec4 offCentre = Pixel(image, list.screenWidth / 2 + 15, list.screenHeight / 2 - 12);
    EXPECT_GT(centre.r, 240);
    EXPECT_EQ(centre, offCentre);
}

// One way of filling an image. The meaning of the origin number changes with the method: 0 is the
// left side for horizontal, the bottom for vertical and the full circle, and the bottom left
// corner for the quarter circle.
struct FillCase {
    const char* name;
    engine::FillMethod method;
    int origin;
    bool clockwise;
    std::vector<glm::vec2> filled;  // unit-square points (s right, t up)
    std::vector<glm::vec2> empty;
};

class FillTest : public GlFixture, public ::testing::WithParamInterface<FillCase> {};

// Draws a half-filled red square with one method, checks a few points on either side of the fill's
// edge, and then the area as a whole.
TEST_P(FillTest, HalfFilledImageFillsHalfItsRect) {
    const FillCase& c = GetParam();
    engine::RenderList list = EmptyList();
    engine::UiQuad quad;
    const float x = 28, y = 28, w = 200, h = 200;
    quad.corners = Rect(x, y, w, h);
    quad.color = {1, 0, 0, 1};
    quad.filled = true;
    quad.fillMethod = c.method;
    quad.fillOrigin = c.origin;
    quad.fillClockwise = c.clockwise;
    quad.fillAmount = 0.5f;
    list.ui.push_back(quad);
    const engine::Image image = RenderAndRead(list, std::string("fill_") + c.name);

    // Turns a point of the unit square, with t upwards, into a screen pixel. (0.1, 0.5) becomes x
    // = 28 + 20 = 48 and y = 28 + 100 = 128.
    auto at = [&](glm::vec2 st) {
        return Pixel(image, static_cast<int>(x + st.x * w), static_cast<int>(y + (1.0f - st.y) * h));
    };
    for (const glm::vec2 st : c.filled) EXPECT_TRUE(IsRed(at(st))) << c.name << " at " << st.x << "," << st.y;
    for (const glm::vec2 st : c.empty) EXPECT_TRUE(IsBlack(at(st))) << c.name << " at " << st.x << "," << st.y;

    // Counting the red pixels catches a fill that hits the probed points but has the wrong size or
    // spills out of the rectangle.
    int red = 0;
    for (int py = 0; py < image.height; ++py) {
        for (int px = 0; px < image.width; ++px) red += IsRed(Pixel(image, px, py)) ? 1 : 0;
    }
    // Half of 200 x 200 is 20000 pixels, and the 2 percent of the whole allowed for jagged edges
    // is 800.
    EXPECT_NEAR(red, w * h / 2, w * h * 0.02) << c.name;
}

// Half of a half circle is a quarter turn: around the bottom middle, clockwise runs from left over
// up to right, so the left part is filled; around the left middle it starts upwards, so the upper
// part is. The last argument makes the case name part of the test's name, so names are kept to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Fills, FillTest,
    ::testing::Values(
        FillCase{"horizontal_left", engine::FillMethod::Horizontal, 0, true, {{0.1f, 0.5f}, {0.4f, 0.9f}},
                 {{0.6f, 0.5f}, {0.9f, 0.1f}}},
        FillCase{"horizontal_right", engine::FillMethod::Horizontal, 1, true, {{0.9f, 0.5f}, {0.6f, 0.1f}},
                 {{0.1f, 0.5f}, {0.4f, 0.9f}}},
        FillCase{"vertical_bottom", engine::FillMethod::Vertical, 0, true, {{0.5f, 0.1f}, {0.9f, 0.4f}},
                 {{0.5f, 0.9f}, {0.1f, 0.6f}}},
        FillCase{"vertical_top", engine::FillMethod::Vertical, 1, true, {{0.5f, 0.9f}}, {{0.5f, 0.1f}}},
        // From the bottom, clockwise: down, then left, then up: the left half.
        FillCase{"radial360_bottom_cw", engine::FillMethod::Radial360, 0, true, {{0.1f, 0.5f}, {0.3f, 0.9f}},
                 {{0.9f, 0.5f}, {0.7f, 0.1f}}},
        FillCase{"radial360_bottom_ccw", engine::FillMethod::Radial360, 0, false, {{0.9f, 0.5f}},
                 {{0.1f, 0.5f}}},
        FillCase{"radial360_top_cw", engine::FillMethod::Radial360, 2, true, {{0.9f, 0.5f}}, {{0.1f, 0.5f}}},
        FillCase{"radial180_bottom_cw", engine::FillMethod::Radial180, 0, true, {{0.2f, 0.3f}}, {{0.8f, 0.3f}}},
        FillCase{"radial180_left_cw", engine::FillMethod::Radial180, 1, true, {{0.5f, 0.8f}}, {{0.5f, 0.2f}}},
        // A quarter pie around the bottom-left corner, clockwise from its upright edge.
        FillCase{"radial90_bottomleft_cw", engine::FillMethod::Radial90, 0, true, {{0.1f, 0.8f}},
                 {{0.8f, 0.1f}}},
        FillCase{"radial90_bottomleft_ccw", engine::FillMethod::Radial90, 0, false, {{0.8f, 0.1f}},
                 {{0.1f, 0.8f}}}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// Counts the pixels that are not black, either inside the rectangle or outside it as the flag
// says. A blue outline or a soft glyph edge counts too, as long as one channel reaches 10.
int CountInk(const engine::Image& image, int x0, int y0, int x1, int y1, bool inside) {
    int count = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The right and bottom limits are not part of the rectangle, which matches a quad of
            // that width and height.
            const bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
            if (in == inside && !IsBlack(Pixel(image, x, y))) ++count;
        }
    }
    return count;
}

// One piece of text and how it is laid out. With best fit the size is the largest one wanted, and
// the text may be drawn smaller to fit its rectangle.
struct TextCase {
    const char* name;
    std::string text;
    float size;
    bool bestFit;
    bool wrap;
    float outline;
};

class TextTest : public GlFixture, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextTest, TextPixelsStayInsideTheTextRect) {
    const TextCase& c = GetParam();
    engine::RenderList list = EmptyList();
    engine::UiText text;
    text.utf8 = c.text;
    // The rectangle is 176 pixels wide and 76 high, with room on all sides where stray ink would
    // be seen.
    const int x0 = 40, y0 = 90, x1 = 216, y1 = 166;
    text.corners = Rect(x0, y0, x1 - x0, y1 - y0);
    text.fontSize = c.size;
    text.bestFit = c.bestFit;
    text.minSize = 6;
    text.wrap = c.wrap;
    text.color = {1, 1, 1, 1};
    text.outlineWidth = c.outline;
    // The outline is blue while the text is white; both count as ink, so an outline that crosses
    // the rectangle's edge fails the test as well.
    text.outlineColor = {0, 0, 1, 1};
    list.ui.push_back(text);
    const engine::Image image = RenderAndRead(list, std::string("text_") + c.name);
    // Without this floor an empty picture would pass, as it has no ink outside the rectangle
    // either.
    EXPECT_GT(CountInk(image, x0, y0, x1, y1, true), 200) << c.name;
    EXPECT_EQ(CountInk(image, x0, y0, x1, y1, false), 0) << c.name;
}

// The last case asks for size 60 with no wrapping and cannot fit at that size, so it passes only
// if best fit shrinks the line, outline included.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextTest,
    ::testing::Values(TextCase{"short_centred", "Glasses?", 30, false, true, 0},
                      TextCase{"outlined", "Perfect", 30, false, true, 3},
                      TextCase{"greek_cyrillic", "Γεια Привет", 24, false, true, 0},
                      TextCase{"wrapped", "Is it the one with blond hair?", 22, false, true, 0},
                      TextCase{"best_fit_long_line",
                               "A far too long line for this little rect", 60, true, false, 2}),
    [](const ::testing::TestParamInfo<TextCase>& info) { return std::string(info.param.name); });

TEST_F(GlFixture, TextTooBigForItsRectLeaksWithoutBestFit) {
    // The counterpart of the best fit case: the same line at full size overflows.
    engine::RenderList list = EmptyList();
    engine::UiText text;
    text.utf8 = "A far too long line for this little rect";
    text.corners = Rect(40, 90, 176, 76);
    text.fontSize = 60;
    text.wrap = false;
    text.color = {1, 1, 1, 1};
    list.ui.push_back(text);
    const engine::Image image = RenderAndRead(list, "text_overflow");
    // Ink outside shows that text is not simply cut off at its rectangle. So the zero in the best
    // fit case comes from a smaller size.
    EXPECT_GT(CountInk(image, 40, 90, 216, 166, false), 0);
}

TEST_F(GlFixture, RenderTextureShowsThroughARawImageTheRightWayUp) {
    engine::RenderList list = EmptyList();
    auto target = std::make_shared<engine::RenderTexture>(64, 64);
    engine::CameraView camera;
    camera.target = target;
    camera.clearColor = {0, 1, 0, 1};
    camera.view = glm::mat4(1.0f);
    // The camera sees -1 to 1 both ways. The box, of side 0.8 and centred at y = 0.5, fills 0.1 to
    // 0.9 and so lies wholly in the upper half.
    camera.projection = glm::ortho(-1.0f, 1.0f, -1.0f, 1.0f, -10.0f, 10.0f);
    engine::DrawMesh box;
    box.mesh = UnitCube();
    box.color = {1, 0, 0, 1};
    box.lit = false;
    box.model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.5f, 0)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.8f));
    camera.meshes.push_back(box);
    list.cameras.push_back(camera);
    engine::CameraView screen;  // the screen itself stays black around the raw image
    // The screen's camera goes in front of the one that draws into the texture.
    list.cameras.insert(list.cameras.begin(), screen);

    engine::UiQuad raw;
    raw.corners = Rect(64, 64, 128, 128);
    raw.texture = target;
    list.ui.push_back(raw);
    const engine::Image image = RenderAndRead(list, "render_texture");
    // Row 32 of 128 is a quarter of the way down, which is y = 0.5 in the camera's view, the
    // middle of the box. Row 110 below is about y = -0.72. A picture shown upside down would swap
    // the two colours.
    EXPECT_TRUE(IsRed(Pixel(image, 128, 64 + 32))) << "box in the upper half of the picture";
    EXPECT_TRUE(IsGreen(Pixel(image, 128, 64 + 110))) << "clear colour in the lower half";
    EXPECT_TRUE(IsBlack(Pixel(image, 20, 20)));
}

TEST_F(GlFixture, SpriteIsAWorldQuadAroundItsPivot) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(1.0f);
    engine::DrawSprite sprite;
    sprite.texture = SolidTexture({255, 0, 0, 255});
    sprite.size = {1.0f, 1.0f};
    sprite.pivot = {0.0f, 0.0f};  // the quad grows right and up from the origin
    camera.sprites.push_back(sprite);
    list.cameras.push_back(camera);
    const engine::Image image = RenderAndRead(list, "sprite_pivot");
    const int cx = list.screenWidth / 2, cy = list.screenHeight / 2;
    // Twenty pixels are about 0.28 units, well inside a quad that runs from 0 to 1. Were the pivot
    // taken as the centre, the pixel on the opposite side would be red too.
    EXPECT_TRUE(IsRed(Pixel(image, cx + 20, cy - 20)));
    EXPECT_TRUE(IsBlack(Pixel(image, cx - 20, cy + 20)));
}

TEST_F(GlFixture, TextureWithoutPixelsDrawsWhiteAndIsReportedOnce) {
    engine::RenderList list = EmptyList();
    engine::UiQuad quad;
    quad.corners = Rect(10, 10, 40, 40);
    auto broken = std::make_shared<engine::Texture>();
    broken->width = broken->height = 8;  // no pixels behind it
    quad.texture = broken;
    list.ui.push_back(quad);
    int errors = 0;
    engine::World world;
    // The sink writes to the counter by reference. The counter is declared before the world, so it
    // is still there when the world and its logger are destroyed.
    world.logger().AddSink([&errors](const engine::LogLine& line) {
        if (line.level == engine::LogLevel::Error) ++errors;
    });
    renderer->Render(list);
    // The second frame uses the same broken texture again; it must draw the same way without
    // another error.
    renderer->Render(list);
    const engine::Image image = renderer->ReadScreen();
    EXPECT_EQ(Pixel(image, 30, 30), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(errors, 1);
}

TEST_F(GlFixture, CardsSharingOnePictureGoOutInOneDrawCall) {
    engine::RenderList list = EmptyList();
    const engine::TexturePtr picture = SolidTexture({255, 255, 255, 255});
    engine::CameraView camera = LookingAtOrigin(1.0f);
    // One mesh is shared by the 24 cards. A new cube for each would count as 24 meshes and could
    // not be drawn as one group.
    const auto card = UnitCube();
    for (int i = 0; i < 24; ++i) {
        engine::DrawMesh mesh;
        mesh.mesh = card;
        mesh.texture = picture;
        // Six columns and four rows, 0.4 units apart: card 7 is in column 1 and row 1, at x = -0.6
        // and y = -0.2.
        mesh.model = glm::translate(glm::mat4(1.0f), glm::vec3((i % 6) * 0.4f - 1.0f, (i / 6) * 0.4f - 0.6f, 0)) *
                     glm::scale(glm::mat4(1.0f), glm::vec3(0.3f));
        camera.meshes.push_back(mesh);
    }
    list.cameras.push_back(camera);
    for (int i = 0; i < 24; ++i) {
        engine::UiQuad quad;
        quad.corners = Rect(static_cast<float>(i * 10), 0, 8, 8);
        quad.texture = picture;
        list.ui.push_back(quad);
    }
    renderer->Render(list);
    // One call draws the 24 cards and one the 24 UI quads. The texture is counted once although
    // both groups use it.
    EXPECT_EQ(renderer->lastFrame().drawCalls, 2);
    EXPECT_EQ(renderer->lastFrame().textures, 1u);
    EXPECT_EQ(renderer->lastFrame().meshes, 1u);
}

TEST_F(GlFixture, TransparentDrawsBlendFarToNear) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(1.0f);
    auto quadAt = [&](float z, glm::vec4 color) {
        engine::DrawMesh mesh;
        mesh.mesh = FlatSquare();
        mesh.color = color;
        mesh.lit = false;
        mesh.transparent = true;
        mesh.model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, z));
        return mesh;
    };
    // Listed near first: drawn in list order the far one would cover it.
    camera.meshes.push_back(quadAt(1.5f, {1, 0, 0, 0.5f}));
    // The far square is fully opaque. Drawn first, it leaves about (128, 0, 128) under the
    // half-transparent red one; drawn last, it would leave no red at all.
    camera.meshes.push_back(quadAt(-1.5f, {0, 0, 1, 1.0f}));
    list.cameras.push_back(camera);
    const engine::Image image = RenderAndRead(list, "transparent_order");
    const glm::u8vec4 centre = Pixel(image, list.screenWidth / 2, list.screenHeight / 2);
    EXPECT_GT(centre.r, 100);
    EXPECT_GT(centre.b, 100);
}

TEST_F(GlFixture, UnusedTexturesLeaveTheGpuAfterAWhile) {
    gl::RendererOptions options;
    options.fonts.contentRoot = ContentRoot();
    // A short limit of 10 frames lets the test reach the removal quickly.
    options.maxIdleFrames = 10;
    std::string error;
    auto shortLived = gl::GlRenderer::Create(options, error);
    ASSERT_TRUE(shortLived) << error;
    engine::RenderList list = EmptyList();
    engine::UiQuad quad;
    quad.corners = Rect(0, 0, 10, 10);
    quad.texture = SolidTexture({1, 2, 3, 255});
    list.ui.push_back(quad);
    shortLived->Render(list);
    EXPECT_EQ(shortLived->lastFrame().textures, 1u);
    // The quad goes and with it the list's hold on the texture, so no later frame asks for it.
    list.ui.clear();
    // 130 frames are far more than the 10 a texture may stay unused.
    for (int i = 0; i < 130; ++i) shortLived->Render(list);
    EXPECT_EQ(shortLived->lastFrame().textures, 0u);
}

TEST_F(GlFixture, MissingFontDrawsNoTextAndKeepsRendering) {
    gl::RendererOptions options;
    // The fonts are looked for in a folder that does not hold them. Making the renderer must
    // succeed all the same, and just the text is lost.
    options.fonts.contentRoot = std::filesystem::path(TRAPDOOR_BINARY_DIR) / "no_such_content";
    std::string error;
    auto fontless = gl::GlRenderer::Create(options, error);
    ASSERT_TRUE(fontless) << error;
    engine::RenderList list = EmptyList();
    engine::UiText text;
    text.utf8 = "Hello";
    text.corners = Rect(0, 0, 200, 100);
    text.color = {1, 1, 1, 1};
    list.ui.push_back(text);
    engine::UiQuad quad;
    quad.corners = Rect(200, 200, 20, 20);
    quad.color = {1, 0, 0, 1};
    list.ui.push_back(quad);
    fontless->Render(list);
    const engine::Image image = fontless->ReadScreen();
    // The rectangle is exactly that of the red quad, so ink elsewhere would have to come from the
    // text.
    EXPECT_EQ(CountInk(image, 200, 200, 220, 220, false), 0);
    EXPECT_TRUE(IsRed(Pixel(image, 210, 210)));
}

TEST_F(GlFixture, FontPathsNeverLeaveTheContentFolder) {
    EXPECT_FALSE(gl::ResolveContentPath("/content", "../secret.ttf"));
    // The path goes one folder down and two up, so it ends outside although it starts with a
    // proper folder name.
    EXPECT_FALSE(gl::ResolveContentPath("/content", "Fonts/../../secret.ttf"));
    EXPECT_FALSE(gl::ResolveContentPath("/content", "/etc/passwd"));
    // A "." step stays in the same folder and is dropped from the result, so the plain path is
    // what comes back.
    EXPECT_EQ(gl::ResolveContentPath("/content", "Fonts/./A.ttf"), std::filesystem::path("/content/Fonts/A.ttf"));
}

TEST_F(GlFixture, MeshesOutsideTheViewAreLeftOutAndThoseReachingIntoItShow) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(1.0f);
    const auto box = [](glm::vec3 where, float size, glm::vec4 color) {
        engine::DrawMesh mesh;
        mesh.mesh = UnitCube();
        mesh.color = color;
        mesh.lit = false;
        mesh.model = glm::translate(glm::mat4(1.0f), where) * glm::scale(glm::mat4(1.0f), glm::vec3(size));
        return mesh;
    };
    camera.meshes.push_back(box({0, 0, 0}, 0.5f, {1, 0, 0, 1}));
    camera.meshes.push_back(box({-30, 0, 0}, 1.0f, {0, 1, 0, 1}));  // far off to the left
    camera.meshes.push_back(box({0, 0, 20}, 1.0f, {0, 1, 0, 1}));   // behind the camera
    // Its centre is off screen to the right, its left part is not.
    camera.meshes.push_back(box({2.5f, 0, 0}, 2.0f, {0, 1, 0, 1}));
    list.cameras.push_back(camera);
    const engine::Image image = RenderAndRead(list, "culled_meshes");
    // Two of the four boxes are out of view. The one at x = 2.5 has its centre past the limit of
    // about 1.82, but its left side is at 1.5, so it counts as drawn.
    EXPECT_EQ(renderer->lastFrame().meshesCulled, 2);
    EXPECT_EQ(renderer->lastFrame().meshesDrawn, 2);
    EXPECT_TRUE(IsRed(Pixel(image, list.screenWidth / 2, list.screenHeight / 2)));
    // Three pixels from the right border is a place that only this box can colour.
    EXPECT_TRUE(IsGreen(Pixel(image, list.screenWidth - 3, list.screenHeight / 2))) << "the box reaching in";
}

TEST_F(GlFixture, SpritesThatCannotShowAreLeftOut) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(1.0f);
    const auto sprite = [](glm::vec3 where, glm::vec2 size, float alpha) {
        engine::DrawSprite s;
        s.texture = SolidTexture({255, 0, 0, 255});
        s.size = size;
        s.color = {1, 1, 1, alpha};
        s.model = glm::translate(glm::mat4(1.0f), where);
        return s;
    };
    camera.sprites.push_back(sprite({0, 0, 0}, {1, 1}, 1.0f));
    camera.sprites.push_back(sprite({40, 0, 0}, {1, 1}, 1.0f));  // off screen
    camera.sprites.push_back(sprite({0, 1, 0}, {1, 1}, 0.0f));   // see-through
    camera.sprites.push_back(sprite({0, -1, 0}, {0, 1}, 1.0f));  // no width
    // Turned so that its plane passes by the eye: only a sliver of its edge would show.
    engine::DrawSprite edgeOn = sprite({0, 0, 1}, {3, 3}, 1.0f);
    // At 89.7 degrees a sprite 3 units wide shows about 3 x cos(89.7) = 0.016 units, roughly one
    // pixel.
    edgeOn.model = glm::rotate(edgeOn.model, glm::radians(89.7f), glm::vec3(0, 1, 0));
    camera.sprites.push_back(edgeOn);
    // Turned well away from edge-on, it shows.
    engine::DrawSprite turned = sprite({-0.6f, 0.6f, 0}, {0.4f, 0.4f}, 1.0f);
    // At 70 degrees about a third of the width is still seen, so this one must not be counted
    // among those left out.
    turned.model = glm::rotate(turned.model, glm::radians(70.0f), glm::vec3(0, 1, 0));
    camera.sprites.push_back(turned);
    list.cameras.push_back(camera);
    const engine::Image image = RenderAndRead(list, "culled_sprites");
    // Off screen, see-through, without width and edge-on make four; the first sprite and the one
    // turned by 70 degrees remain.
    EXPECT_EQ(renderer->lastFrame().spritesCulled, 4);
    EXPECT_TRUE(IsRed(Pixel(image, list.screenWidth / 2, list.screenHeight / 2)));
}

TEST_F(GlFixture, InstancesThatStayStillAreNotSentAgain) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(1.0f);
    const auto card = UnitCube();
    for (int i = 0; i < 3; ++i) {
        engine::DrawMesh mesh;
        mesh.mesh = card;
        mesh.color = {1, 0, 0, 1};
        mesh.lit = false;
        mesh.model = glm::translate(glm::mat4(1.0f), glm::vec3(i * 0.8f - 0.8f, 0, 0)) *
                     glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
        camera.meshes.push_back(mesh);
    }
    list.cameras.push_back(camera);
    renderer->Render(list);
    // This check makes the zero below meaningful: the counter does rise when instances are sent.
    EXPECT_GT(renderer->lastFrame().instanceBytesSent, 0u);
    // The same list is rendered again with nothing changed, so the data sent for the first frame
    // has to serve.
    renderer->Render(list);
    EXPECT_EQ(renderer->lastFrame().instanceBytesSent, 0u) << "nothing moved";
    // One card goes up: the group is sent again, and the picture shows the move.
    list.cameras[0].meshes[0].model = glm::translate(glm::mat4(1.0f), glm::vec3(-0.8f, 1.0f, 0)) *
                                      glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    const engine::Image image = RenderAndRead(list, "instances_moved");
    EXPECT_GT(renderer->lastFrame().instanceBytesSent, 0u);
    const glm::vec4 viewport{0, 0, list.screenWidth, list.screenHeight};
    // Uses the test's own copy of the camera. That is correct because just a mesh in the list was
    // changed, not the view.
    const auto screenAt = [&](glm::vec3 p) {
        const glm::vec3 s = glm::project(p, camera.view, camera.projection, viewport);
        return glm::ivec2(static_cast<int>(s.x), list.screenHeight - 1 - static_cast<int>(s.y));
    };
    const glm::ivec2 moved = screenAt({-0.8f, 1.0f, 0}), left = screenAt({-0.8f, 0, 0});
    EXPECT_TRUE(IsRed(Pixel(image, moved.x, moved.y)));
    // The card's old place must be empty. The next card starts at x = -0.25, so it does not cover
    // the spot at -0.8.
    EXPECT_TRUE(IsBlack(Pixel(image, left.x, left.y)));
}

TEST_F(GlFixture, UiAndSpriteVerticesAreSentOnlyWhenTheyChangeAndNeverMixed) {
    // A green UI square and, in some frames, a world sprite: frame after
    // frame, each shows where and as it is now, and what did not change is
    // not sent again. The UI moves without changing its vertex count.
    struct Frame {
        const char* name;
        float uiX;
        bool sprite;
        glm::vec4 spriteColor;
        bool sends;
    };
    // In the last frame nothing is sent although the picture changes: the square is where it was
    // one frame earlier, and the sprite has no vertices left to send. The sprite coming in, by
    // contrast, needs its own vertices sent while the square rests.
    const Frame frames[] = {
        {"the first", 20.0f, false, {}, true},
        {"the same again", 20.0f, false, {}, false},
        {"the square moved", 150.0f, false, {}, true},
        {"a sprite comes in", 150.0f, true, {1, 0, 0, 1}, true},
        {"nothing changed", 150.0f, true, {1, 0, 0, 1}, false},
        {"the square back, the sprite blue", 20.0f, true, {0, 0, 1, 1}, true},
        {"the sprite gone", 20.0f, false, {}, false},
    };
    // Shared by the frames, so a change of texture plays no part in what is sent.
    const auto white = SolidTexture({255, 255, 255, 255});
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        engine::RenderList list = EmptyList();
        engine::CameraView camera = LookingAtOrigin(1.0f);
        if (f.sprite) {
            engine::DrawSprite sprite;
            sprite.texture = white;
            sprite.color = f.spriteColor;
            sprite.size = {1.0f, 1.0f};
            sprite.pivot = {0.0f, 0.0f};
            camera.sprites.push_back(sprite);
        }
        list.cameras.push_back(camera);
        engine::UiQuad square;
        square.corners = Rect(f.uiX, 20, 30, 30);
        square.color = {0, 1, 0, 1};
        list.ui.push_back(square);
        const engine::Image image = RenderAndRead(list, "ui_sprites_sent");
        // The middle of the place where the square is not: 165 for a square at 20, and 35 for one
        // at 150. Old vertices drawn again would show up there.
        const int other = f.uiX < 100.0f ? 165 : 35;
        EXPECT_TRUE(IsGreen(Pixel(image, static_cast<int>(f.uiX) + 15, 35)));
        EXPECT_TRUE(IsBlack(Pixel(image, other, 35)));
        // The sprite grows right and up from the middle of the screen, so this pixel is inside it
        // when it is there.
        const glm::u8vec4 spot = Pixel(image, list.screenWidth / 2 + 20, list.screenHeight / 2 - 20);
        if (!f.sprite) {
            EXPECT_TRUE(IsBlack(spot));
        } else if (f.spriteColor.r > 0.5f) {
            EXPECT_TRUE(IsRed(spot));
        } else {
            EXPECT_TRUE(IsBlue(spot));
        }
        // Compares whether anything was sent, not how much, so the layout of a vertex can change
        // without breaking the test.
        EXPECT_EQ(renderer->lastFrame().flatBytesSent > 0, f.sends);
    }
}

TEST_F(GlFixture, UiThatCannotShowIsSkipped) {
    engine::RenderList list = EmptyList();
    engine::UiQuad clear;  // a full-screen quad of alpha 0, as a catcher of taps is
    clear.corners = Rect(0, 0, static_cast<float>(list.screenWidth), static_cast<float>(list.screenHeight));
    clear.color = {1, 1, 1, 0};
    list.ui.push_back(clear);
    engine::UiQuad flat;
    // A rectangle without width covers no pixel, so it can be dropped before it is drawn.
    flat.corners = Rect(10, 10, 0, 40);
    list.ui.push_back(flat);
    engine::UiText silent;
    silent.utf8 = "hidden";
    silent.corners = Rect(0, 0, 100, 40);
    silent.color = {0, 0, 0, 0};
    list.ui.push_back(silent);
    engine::UiQuad shown;
    shown.corners = Rect(50, 50, 20, 20);
    shown.color = {0, 1, 0, 1};
    list.ui.push_back(shown);
    const engine::Image image = RenderAndRead(list, "ui_skipped");
    EXPECT_EQ(renderer->lastFrame().uiSkipped, 3);
    // The three hidden elements must not cost a draw call, nor split the drawing of what is shown.
    EXPECT_EQ(renderer->lastFrame().drawCalls, 1);
    EXPECT_TRUE(IsGreen(Pixel(image, 60, 60)));
}

TEST_F(GlFixture, AnOpaqueFullScreenPanelHidesTheScreenCamerasUnderIt) {
    // Builds the same scene with a panel of the given colour. The alpha of that colour decides
    // whether the panel hides the red box.
    const auto build = [&](glm::u8vec4 panelColor) {
        engine::RenderList list = EmptyList();
        engine::CameraView world = LookingAtOrigin(1.0f);
        world.meshes.push_back(UnlitBox({0, 0, 0}, {1, 0, 0, 1}, 1.0f));
        list.cameras.push_back(world);
        // A camera into a texture still draws: the panel shows its picture.
        auto target = std::make_shared<engine::RenderTexture>(32, 32);
        engine::CameraView portrait;
        portrait.target = target;
        portrait.clearColor = {0, 0, 1, 1};
        list.cameras.push_back(portrait);
        engine::UiQuad panel;
        panel.corners = Rect(0, 0, static_cast<float>(list.screenWidth), static_cast<float>(list.screenHeight));
        // The panel's opacity lies in the pixels of its picture, since its own colour is left at
        // the default. The renderer has to know the picture's alpha to tell what is covered.
        panel.texture = SolidTexture(panelColor);
        list.ui.push_back(panel);
        engine::UiQuad raw;
        raw.corners = Rect(10, 10, 32, 32);
        raw.texture = target;
        list.ui.push_back(raw);
        return list;
    };
    const engine::Image covered = RenderAndRead(build({0, 255, 0, 255}), "covered_by_panel");
    // Just the camera that draws to the screen counts as covered. The other one draws into a
    // texture that is shown on top of the panel and is still needed.
    EXPECT_EQ(renderer->lastFrame().camerasCovered, 1);
    EXPECT_TRUE(IsGreen(Pixel(covered, covered.width / 2, covered.height / 2)));
    const glm::u8vec4 portrait = Pixel(covered, 20, 20);
    EXPECT_TRUE(portrait.b > 200 && portrait.r < 60 && portrait.g < 60) << "the render texture was drawn";

    // A panel that lets light through hides nothing.
    const engine::Image seeThrough = RenderAndRead(build({0, 255, 0, 128}), "see_through_panel");
    EXPECT_EQ(renderer->lastFrame().camerasCovered, 0);
    // At alpha 128 the panel lets through about half of the red box, near 127, which is well above
    // the limit.
    EXPECT_GT(Pixel(seeThrough, seeThrough.width / 2, seeThrough.height / 2).r, 60);
}

TEST_F(GlFixture, AntialiasedScreenSoftensEdgesAndReadsBack) {
    gl::RendererOptions options;
    options.fonts.contentRoot = ContentRoot();
    // The fixture's renderer has antialiasing off so that its pixels are exact, so this test makes
    // one of its own.
    options.msaaSamples = 4;
    std::string error;
    auto smooth = gl::GlRenderer::Create(options, error);
    ASSERT_TRUE(smooth) << error;
    if (smooth->msaaSamples() == 0) GTEST_SKIP() << "this driver has no multisampling";
    engine::RenderList list = EmptyList();
    engine::UiQuad slanted;  // a square turned so its edges cross pixels
    const glm::vec2 c(128, 128);
    // The square stands on its tip, with corners 80 pixels from the middle, so its sides run at 45
    // degrees.
    slanted.corners = {c + glm::vec2(0, -80), c + glm::vec2(80, 0), c + glm::vec2(0, 80), c + glm::vec2(-80, 0)};
    slanted.color = {1, 1, 1, 1};
    list.ui.push_back(slanted);
    smooth->Render(list);
    const engine::Image image = smooth->ReadScreen();
    EXPECT_EQ(Pixel(image, 128, 128), glm::u8vec4(255, 255, 255, 255));
    EXPECT_TRUE(IsBlack(Pixel(image, 5, 5)));
    int between = 0;
    for (int x = 128; x < 128 + 80; ++x) {
        // The side runs from (128, 48) to (208, 128): for x = 168, y is 128 - 40 = 88.
        const int y = 128 - (80 - (x - 128));  // along the upper-right edge
        const glm::u8vec4 p = Pixel(image, x, y);
        // Without antialiasing a pixel on the edge is either full white or black; a value in
        // between shows that its samples were averaged.
        if (p.r > 20 && p.r < 235) ++between;
    }
    EXPECT_GT(between, 10) << "the edge is blended across its pixels";
}

TEST_F(GlFixture, AStillCameraKeepsWhatRestsAndDrawsOnlyWhatMoves) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(1.0f);
    camera.meshes.push_back(UnlitBox({-0.8f, 0, 0}, {1, 0, 0, 1}, 0.5f));  // rests
    camera.meshes.push_back(UnlitBox({0.8f, 0, 0}, {0, 1, 0, 1}, 0.5f));   // moves every frame
    list.cameras.push_back(camera);
    // Takes the camera as it was at the start. The pixels are worked out before the view is moved
    // at the end of the test.
    const auto at = [&](glm::vec3 p) { return ScreenPixelOf(list, camera, p); };
    int redraws = 0;
    engine::Image image;
    for (int frame = 0; frame < 40; ++frame) {
        // The box climbs from y = -0.4 in frame 0 to 0.38 in frame 39, a new place each time, so
        // it does not come to rest.
        list.cameras[0].meshes[1].model = BoxModel({0.8f, 0.02f * frame - 0.4f, 0}, 0.5f);
        image = RenderAndRead(list, "still_camera");
        // Added up over the frames, because the one redraw may fall in any of them, while the
        // counter holds just the latest frame.
        redraws += renderer->lastFrame().stillRedraws;
    }
    EXPECT_EQ(redraws, 1) << "the resting box is drawn into the picture once";
    EXPECT_EQ(renderer->lastFrame().meshesDrawn, 1) << "only the moving box is drawn";
    // In the last frame the moving box reaches down to about y = 0.13, so its first place at -0.4
    // must be clear.
    const glm::ivec2 red = at({-0.8f, 0, 0}), green = at({0.8f, 0.02f * 39 - 0.4f, 0}), gone = at({0.8f, -0.4f, 0});
    EXPECT_TRUE(IsRed(Pixel(image, red.x, red.y)));
    EXPECT_TRUE(IsGreen(Pixel(image, green.x, green.y)));
    EXPECT_TRUE(IsBlack(Pixel(image, gone.x, gone.y))) << "no trail where the moving box was";

    // The resting box goes: the picture is drawn again without it.
    list.cameras[0].meshes.erase(list.cameras[0].meshes.begin());
    image = RenderAndRead(list, "still_camera_removed");
    EXPECT_TRUE(IsBlack(Pixel(image, red.x, red.y)));
    // The camera moves: nothing is kept, everything is drawn.
    list.cameras[0].view = glm::translate(list.cameras[0].view, glm::vec3(0.01f, 0, 0));
    renderer->Render(list);
    EXPECT_EQ(renderer->lastFrame().stillRedraws, 0);
    EXPECT_EQ(renderer->lastFrame().meshesDrawn, 1);
}

TEST_F(GlFixture, AStillCameraDrawsAgainOnlyThePartOfItsPictureWhereARestingThingMoved) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(1.0f);
    // The red box goes from the upper left to the lower left. The blue one stays at the upper
    // right and shows whether the rest of the kept picture survives.
    const glm::vec3 from{-0.8f, 0.8f, 0}, to{-0.8f, -0.8f, 0}, other{0.8f, 0.8f, 0};
    camera.meshes = {UnlitBox(from, {1, 0, 0, 1}, 0.4f), UnlitBox(other, {0, 0, 1, 1}, 0.4f),
                     UnlitBox({0.8f, -0.8f, 0}, {0, 1, 0, 1}, 0.4f)};
    list.cameras.push_back(camera);
    const auto at = [&](glm::vec3 p) { return ScreenPixelOf(list, camera, p); };
    // The green box moves in each frame, so it stays out of the kept picture and is drawn live
    // over it.
    const auto moveGreen = [&](int frame) {
        list.cameras[0].meshes[2].model = BoxModel({0.8f, -0.8f + 0.01f * frame, 0}, 0.4f);
    };
    // Thirty frames give the red and the blue box time to come to rest and enter the kept picture.
    for (int frame = 0; frame < 30; ++frame) {
        moveGreen(frame);
        renderer->Render(list);
    }
    // The red box, at rest in the picture, moves once and stays.
    list.cameras[0].meshes[0].model = BoxModel(to, 0.4f);
    moveGreen(30);
    engine::Image image = RenderAndRead(list, "still_camera_mended");
    EXPECT_EQ(renderer->lastFrame().stillRedraws, 0) << "not all of it";
    // Mending redraws the part of the kept picture the red box has left. A full redraw would look
    // the same on screen, so the counters are needed to tell them apart.
    EXPECT_EQ(renderer->lastFrame().stillMends, 1);
    const glm::ivec2 old = at(from), now = at(to), blue = at(other);
    EXPECT_TRUE(IsBlack(Pixel(image, old.x, old.y))) << "no trail where it was";
    EXPECT_TRUE(IsRed(Pixel(image, now.x, now.y)));
    EXPECT_TRUE(IsBlue(Pixel(image, blue.x, blue.y)));
    // Later frames keep it so, the red box drawn live until it has rested.
    for (int frame = 31; frame < 60; ++frame) {
        moveGreen(frame);
        image = RenderAndRead(list, "still_camera_mended_later");
    }
    EXPECT_TRUE(IsBlack(Pixel(image, old.x, old.y)));
    EXPECT_TRUE(IsRed(Pixel(image, now.x, now.y)));
    EXPECT_TRUE(IsBlue(Pixel(image, blue.x, blue.y)));
}

TEST_F(GlFixture, WhatMovesBehindAStillCamerasRestingThingsStaysHiddenByThem) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(1.0f);
    const engine::DrawMesh front = UnlitBox({0, 0, 1}, {1, 0, 0, 1}, 0.6f);
    engine::DrawMesh behind = front;
    behind.color = {0, 1, 0, 1};
    // Both start with the same place and size; the second box gets its own model in the loop
    // before the first frame is drawn.
    camera.meshes = {front, behind};
    list.cameras.push_back(camera);
    engine::Image image;
    for (int frame = 0; frame < 30; ++frame) {
        // Far behind the red box, sliding to the right along the screen.
        list.cameras[0].meshes[1].model = BoxModel({0.3f + 0.001f * frame, 0, -1}, 0.9f);
        image = RenderAndRead(list, "still_camera_depth");
    }
    EXPECT_EQ(renderer->lastFrame().meshesDrawn, 1) << "the red box comes from the picture";
    const auto at = [&](glm::vec3 p) {
        const glm::ivec2 s = ScreenPixelOf(list, camera, p);
        return Pixel(image, s.x, s.y);
    };
    // The point is on the front of the red box, and the green one lies behind it on the same line
    // of sight. The kept picture therefore has to bring back depth as well as colour, or the live
    // box would be drawn over it.
    EXPECT_TRUE(IsRed(at({0.15f, 0, 1.3f}))) << "the moving box stays behind the resting one";
    // This point is on the front of the green box, to the right of what the red one hides.
    EXPECT_TRUE(IsGreen(at({0.7f, 0, -0.55f})));
}

// A camera as the game's own: at `eye`, looking along +z, left-handed.
engine::CameraView GameCameraAt(glm::vec3 eye) {
    engine::CameraView camera;
    camera.position = eye;
    // The camera is not turned, so the view just subtracts the eye: a point at z = 3 seen from z =
    // -3 is 6 units ahead, and forward stays +z, as the left-handed projection expects.
    camera.view = glm::inverse(glm::translate(glm::mat4(1.0f), eye));
    camera.projection = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 0.05f, 100.0f);
    camera.clearColor = {0, 0, 0, 1};
    return camera;
}


// Two texels side by side: red on the left, blue on the right.
engine::TexturePtr RedBlue(bool smooth) {
    auto image = std::make_shared<engine::Image>();
    image->width = 2;
    image->height = 1;
    image->rgba = {255, 0, 0, 255, 0, 0, 255, 255};
    auto texture = std::make_shared<engine::Texture>();
    texture->width = 2;
    texture->height = 1;
    texture->pixels = image;
    // Chooses between filtered and hard-edged texels, which decides what is read near the border
    // of the picture.
    texture->smooth = smooth;
    return texture;
}

// Draws a two-colour picture on a square and looks at points across it. With u running to 2, the
// point at 0.625 has u = 1.25, which repeats to 0.25 and is red.
TEST_F(GlFixture, APictureRepeatsWhereTheMeshUvsRunPastItAndStaysClampedElsewhere) {
    struct Case {
        const char* name;
        float repeat;  // the uvs run from 0 to this across the square
        bool smooth;
        std::vector<std::pair<float, bool>> red;  // across the square (0 = its left edge): red, else blue
    };
    // In the smooth case, repeating would mix the colours at the border: at u = 0.01 almost half
    // of the blue texel would come in from the other side, and the pixel would not pass as red.
    const Case cases[] = {
        {"tiled twice", 2.0f, false, {{0.125f, true}, {0.375f, false}, {0.625f, true}, {0.875f, false}}},
        {"once", 1.0f, false, {{0.125f, true}, {0.375f, true}, {0.625f, false}, {0.875f, false}}},
        // Filtered at its very edge, a picture shown once does not take in its opposite border.
        {"once, smooth", 1.0f, true, {{0.01f, true}, {0.99f, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new square for each case, because its uvs are stretched in place and would otherwise
        // grow from case to case.
        auto square = FlatSquare();
        for (glm::vec2& uv : square->uvs) uv.x *= c.repeat;
        engine::DrawMesh draw;
        draw.mesh = square;
        draw.texture = RedBlue(c.smooth);
        draw.lit = false;
        draw.model = glm::translate(glm::mat4(1.0f), glm::vec3(0, 0, 3)) * glm::scale(glm::mat4(1.0f), glm::vec3(2.0f));
        engine::RenderList list = EmptyList();
        engine::CameraView camera = GameCameraAt(glm::vec3(0.0f));
        camera.meshes.push_back(draw);
        list.cameras.push_back(camera);
        const engine::Image image = RenderAndRead(list, "repeated_picture");
        const glm::vec4 viewport{0, 0, list.screenWidth, list.screenHeight};
        for (const auto& [across, red] : c.red) {
            // The square is 2 units wide and centred, so the share across maps to x from -1 to 1:
            // 0.125 becomes -0.75.
            const glm::vec3 s = glm::project(glm::vec3(2.0f * across - 1.0f, 0.0f, 3.0f), camera.view,
                                             camera.projection, viewport);
            const glm::u8vec4 p = Pixel(image, static_cast<int>(s.x), list.screenHeight / 2);
            EXPECT_TRUE(red ? IsRed(p) : IsBlue(p)) << "at " << across << ": " << int(p.r) << "," << int(p.g) << ","
                                                    << int(p.b);
        }
    }
}

TEST_F(GlFixture, ClosedMeshesLeaveOutOnlyTheirBackFaces) {
    struct Case {
        const char* name;
        glm::vec3 eye;
        glm::vec3 scale;
        bool closed;
        bool shows;  // red at the screen's centre
    };
    // A scale of -1 in x mirrors the triangles, which turns their winding round. The renderer has
    // to allow for that, or it would leave out the outer faces and show the inner ones.
    const Case cases[] = {
        {"from outside", {0, 0, -3}, glm::vec3(1), true, true},
        {"turned inside out by its matrix", {0, 0, -3}, {-1, 1, 1}, true, true},
        {"from inside", {0, 0, 0}, glm::vec3(4), true, false},
        {"an open mesh from inside", {0, 0, 0}, glm::vec3(4), false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mesh is copied because the box from the primitives is shared, and its closed flag
        // must not change for others.
        auto box = std::make_shared<engine::MeshData>(*engine::Primitives::Box());
        // The copy also took over the original's id. A new one keeps the renderer from mixing it
        // up with a box that has another flag.
        box->id = engine::NextResourceId();
        box->closed = c.closed;
        engine::DrawMesh draw;
        draw.mesh = box;
        draw.color = {1, 0, 0, 1};
        draw.lit = false;
        draw.model = glm::scale(glm::mat4(1.0f), c.scale);
        // A square seen from behind, drawn after the box: it is no closed mesh and shows.
        engine::DrawMesh behind;
        behind.mesh = FlatSquare();
        behind.color = {0, 1, 0, 1};
        behind.lit = false;
        // One unit in front of the eye and half a unit to the left and up, so it stays clear of
        // the screen's centre, where the box is checked.
        behind.model = glm::translate(glm::mat4(1.0f), c.eye + glm::vec3(-0.5f, 0.5f, 1.0f)) *
                       glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), glm::vec3(0, 1, 0)) *
                       glm::scale(glm::mat4(1.0f), glm::vec3(0.3f));
        engine::RenderList list = EmptyList();
        engine::CameraView camera = GameCameraAt(c.eye);
        camera.meshes = {draw, behind};
        list.cameras.push_back(camera);
        const engine::Image image = RenderAndRead(list, "closed_mesh");
        const glm::u8vec4 centre = Pixel(image, list.screenWidth / 2, list.screenHeight / 2);
        EXPECT_EQ(IsRed(centre), c.shows) << int(centre.r) << "," << int(centre.g) << "," << int(centre.b);
        if (!c.shows) {
            // From inside a closed box all faces are seen from behind, so just the black clear
            // colour is left.
            EXPECT_TRUE(IsBlack(centre));
        }
        const glm::vec4 viewport{0, 0, list.screenWidth, list.screenHeight};
        // The fourth column of the model matrix is its move, so this is the centre of the square
        // in the world.
        const glm::vec3 s = glm::project(glm::vec3(behind.model[3]), camera.view, camera.projection, viewport);
        EXPECT_TRUE(IsGreen(Pixel(image, static_cast<int>(s.x), list.screenHeight - 1 - static_cast<int>(s.y))));
    }
}

// Neither mesh is marked as transparent, so the blending has to follow from the alpha found in the
// picture.
TEST_F(GlFixture, AnOpaqueMeshWithASeeThroughPictureStillBlends) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = GameCameraAt(glm::vec3(0.0f));
    camera.clearColor = {0, 1, 0, 1};
    const auto square = [](float x, engine::TexturePtr texture) {
        engine::DrawMesh draw;
        draw.mesh = FlatSquare();
        draw.texture = std::move(texture);
        draw.lit = false;
        draw.model = glm::translate(glm::mat4(1.0f), glm::vec3(x, 0, 3)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.8f));
        return draw;
    };
    camera.meshes = {square(-0.6f, SolidTexture({255, 0, 0, 128})), square(0.6f, SolidTexture({255, 0, 0, 255}))};
    list.cameras.push_back(camera);
    const engine::Image image = RenderAndRead(list, "opaque_see_through");
    const glm::vec4 viewport{0, 0, list.screenWidth, list.screenHeight};
    const auto at = [&](float x) {
        const glm::vec3 s = glm::project(glm::vec3(x, 0, 3), camera.view, camera.projection, viewport);
        return Pixel(image, static_cast<int>(s.x), list.screenHeight / 2);
    };
    const glm::u8vec4 half = at(-0.6f);
    // Alpha 128 of 255 gives red 128 and leaves 127 of the green behind it. The tolerance of 12
    // takes up rounding.
    EXPECT_NEAR(half.r, 128, 12);
    EXPECT_NEAR(half.g, 127, 12);
    EXPECT_TRUE(IsRed(at(0.6f)));
}

// A 16 x 16 panel picture: opaque blue inside, a ring of 2 pixels around it
// (`ring`), and an outer ring of half-transparent red.
engine::TexturePtr PanelPicture(glm::u8vec4 ring) {
    auto image = std::make_shared<engine::Image>();
    image->width = image->height = 16;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The distance to the nearest border, from 0 to 7. Pixel (3, 8) has 3 and falls in the
            // ring, and from 4 on it is the blue inside.
            const int edge = std::min({x, y, 15 - x, 15 - y});
            const glm::u8vec4 p = edge < 2 ? glm::u8vec4(255, 0, 0, 128) : edge < 4 ? ring : glm::u8vec4(0, 0, 255, 255);
            image->rgba.insert(image->rgba.end(), {p.r, p.g, p.b, p.a});
        }
    }
    auto texture = std::make_shared<engine::Texture>();
    texture->width = texture->height = 16;
    texture->pixels = image;
    return texture;
}

TEST_F(GlFixture, ANineSlicedPanelBlendsItsSeeThroughFrameAndShowsItsMiddleWhole) {
    struct Case {
        const char* what;
        glm::u8vec4 ring;
    };
    // The middle's first pixels blend in a pixel of the ring: an opaque ring keeps them whole, a see-through
    // one lets the green under the panel through there too.
    const Case cases[] = {{"opaque ring", {0, 0, 255, 255}}, {"see-through ring", {0, 0, 255, 128}}};
    for (const Case& c : cases) {
        engine::RenderList list = EmptyList();
        engine::UiQuad under;
        under.corners = Rect(0, 0, 256, 256);
        under.color = {0, 1, 0, 1};
        engine::UiQuad panel;
        panel.corners = Rect(0, 0, 160, 160);
        panel.texture = PanelPicture(c.ring);
        // The four border pixels take in the two outer red ones and the two of the ring, so the
        // middle slice of the picture is pure opaque blue.
        panel.border = {4, 4, 4, 4};
        panel.pixelsPerUnit = 2.0f;  // the border is 8 pixels wide, the middle 144
        list.ui = {under, panel};
        const engine::Image image = RenderAndRead(list, std::string("nine_slice_") + (c.ring.a == 255 ? "opaque" : "clear"));
        // The frame shows a picture pixel over two screen pixels, so screen pixel 1 lies in the
        // red outer ring and mixes with the green below.
        const glm::u8vec4 frame = Pixel(image, 1, 80);
        EXPECT_NEAR(frame.r, 128, 12) << c.what;
        EXPECT_NEAR(frame.g, 127, 12) << c.what;
        // Deep in the middle there must be no blending at all, whatever the ring is like, so the
        // colour is compared exactly.
        EXPECT_EQ(Pixel(image, 80, 80), glm::u8vec4(0, 0, 255, 255)) << c.what;
        // The first screen pixel of the middle. Its centre is about 0.03 picture pixels past the
        // border, so smooth filtering takes nearly half of its value from the ring.
        const glm::u8vec4 middleEdge = Pixel(image, 8, 80);
        if (c.ring.a == 255) {
            EXPECT_EQ(middleEdge, glm::u8vec4(0, 0, 255, 255)) << c.what;
        } else {
            EXPECT_GT(middleEdge.g, 5) << c.what;
        }
        EXPECT_TRUE(IsGreen(Pixel(image, 200, 200))) << c.what;
    }
}

TEST_F(GlFixture, AUiPictureDrawnMuchSmallerKeepsItsSmallerLevelsAndOneAtItsSizeIsExact) {
    // Black and white pixels in turn: at a third of its size it must read grey, not a pattern of its pixels.
    auto image = std::make_shared<engine::Image>();
    image->width = image->height = 48;
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            const std::uint8_t v = (x + y) % 2 == 0 ? 255 : 0;
            image->rgba.insert(image->rgba.end(), {v, v, v, 255});
        }
    }
    auto checks = std::make_shared<engine::Texture>();
    checks->width = checks->height = 48;
    checks->pixels = image;
    engine::RenderList list = EmptyList();
    engine::UiQuad small, whole;
    // Both quads use the same texture in one frame, so the smaller levels must serve one without
    // blurring the other.
    small.texture = whole.texture = checks;
    small.corners = Rect(0, 0, 16, 16);
    whole.corners = Rect(100, 100, 48, 48);
    list.ui = {small, whole};
    const engine::Image shot = RenderAndRead(list, "ui_picture_levels");
    // The outer two pixels on each side are left out. Inside, the average of black and white is
    // near 128, and the limits allow for the filter.
    for (int y = 2; y < 14; ++y) {
        for (int x = 2; x < 14; ++x) {
            const int v = Pixel(shot, x, y).r;
            ASSERT_GT(v, 60) << x << "," << y;
            ASSERT_LT(v, 195) << x << "," << y;
        }
    }
    for (int y = 0; y < 48; ++y) {
        // Drawn at its own size, one picture pixel falls on one screen pixel, so the pattern must
        // come back without any mixing.
        for (int x = 0; x < 48; ++x) ASSERT_EQ(Pixel(shot, 100 + x, 100 + y).r, (x + y) % 2 == 0 ? 255 : 0) << x << "," << y;
    }
}

TEST_F(GlFixture, PreloadedPicturesWaitForTheirScreenAndTheWarmUpLeavesNothingOnIt) {
    gl::RendererOptions options;
    options.fonts.contentRoot = ContentRoot();
    options.maxIdleFrames = 10;
    options.msaaSamples = 0;
    std::string error;
    auto warm = gl::GlRenderer::Create(options, error);
    ASSERT_TRUE(warm) << error;
    engine::RenderList list = EmptyList();
    engine::UiQuad quad;
    quad.texture = SolidTexture({9, 8, 7, 255});
    list.ui.push_back(quad);
    warm->Preload(list);
    const engine::Image image = warm->ReadScreen();
    // Reading the screen works before the first normal frame, and its width is already that of the
    // preloaded list.
    ASSERT_EQ(image.width, list.screenWidth);
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) lit += !IsBlack(Pixel(image, x, y));
    }
    EXPECT_EQ(lit, 0) << "the warm-up's draws are cleared away";

    list.ui.clear();
    // The preloaded picture has not been shown yet, so 130 frames do not count it as idle,
    // although the limit is 10. The one texture left is that picture.
    for (int i = 0; i < 130; ++i) warm->Render(list);
    EXPECT_EQ(warm->lastFrame().textures, 1u) << "the preloaded picture stays, the warm-up's own ones go";
}

TEST_F(GlFixture, AWarmUpBetweenStillFramesLeavesTheRestingPictureWhole) {
    engine::RenderList list = EmptyList();
    engine::CameraView camera = LookingAtOrigin(1.0f);
    camera.meshes.push_back(UnlitBox({0, 0, 0}, {1, 0, 0, 1}, 0.5f));
    list.cameras.push_back(camera);
    int redraws = 0;
    // Enough frames for the box to come to rest and be taken into the kept picture.
    for (int frame = 0; frame < 20; ++frame) {
        renderer->Render(list);
        redraws += renderer->lastFrame().stillRedraws;
    }
    // An assert, because the rest of the test has no meaning unless the box is in the kept picture
    // by now.
    ASSERT_EQ(redraws, 1) << "the box rests in the still picture";
    // A new scene's warm-up (its copies go through the picture), then the same still frame.
    renderer->Preload(EmptyList());
    const engine::Image image = RenderAndRead(list, "still_after_warm_up");
    // The camera and the box are the same as before, so this frame may use the kept picture; a
    // warm-up that had written over it would leave the centre without its red.
    EXPECT_TRUE(IsRed(Pixel(image, list.screenWidth / 2, list.screenHeight / 2)));
}

}  // namespace
}  // namespace platform::testing
