// The game's nine-sliced art (panels, ribbons, buttons, gauges, card frames):
// every picture the art tool gives a border is read with that border, and a
// panel drawn small and drawn large keeps its corners at the same width.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/resources.h"
#include "engine/data/sprite.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_render.h"
#include "platform/gl/ui_geometry.h"
#include "support/test_world.h"

namespace {

namespace fs = std::filesystem;

// Checks the shipped UI pictures at both ends of nine-slicing: the border read from the file
// beside each picture, and the geometry built when one is drawn. Sidecars lists those files for
// the first test. For the second, DrawnColumns puts one image on a canvas, collects the UI, turns
// its quad into vertices and returns their distinct x positions, which are the edges of the slice
// columns.
const fs::path CONTENT = fs::path(TRAPDOOR_SOURCE_DIR) / "content";

std::vector<fs::path> Sidecars() {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(CONTENT / "UI")) {
        const std::string name = entry.path().filename().string();
        // The suffix has 12 characters, so the length test drops a file with no picture name
        // before it.
        if (name.size() > 12 && name.ends_with(".sprite.json")) found.push_back(entry.path());
    }
    // The order of a directory listing is unspecified; sorting keeps the run and its messages the
    // same everywhere.
    std::sort(found.begin(), found.end());
    return found;
}

TEST(SlicedArt, EveryBorderTheArtToolWritesIsTheOneTheGameReads) {
    engine::Resources resources(CONTENT);
    const std::vector<fs::path> sidecars = Sidecars();
    // Without a least number, an empty folder would let the loop below pass with nothing checked.
    ASSERT_GE(sidecars.size(), 5u) << "the panel, ribbon, buttons and gauges are sliced";
    for (const fs::path& sidecar : sidecars) {
        std::ifstream in(sidecar);
        const nlohmann::json json = nlohmann::json::parse(in);
        const nlohmann::json& side = json.at("border");
        const glm::vec4 written{side.at("left").get<float>(), side.at("top").get<float>(),
                                side.at("right").get<float>(), side.at("bottom").get<float>()};
        const std::string name = sidecar.filename().string();
        // Cuts the suffix off to get the resource path: "panel.sprite.json" has 17 characters, 5
        // remain, giving "UI/panel".
        const std::string path = "UI/" + name.substr(0, name.size() - std::string(".sprite.json").size());
        const engine::SpritePtr sprite = resources.Load<engine::Sprite>(path);
        ASSERT_NE(sprite, nullptr) << path;
        // A border of four zeros would slice nothing, so at least some side must be wider than
        // zero.
        EXPECT_GT(written.x + written.y + written.z + written.w, 0.0f) << path;
        EXPECT_EQ(sprite->border, written) << path;
    }
}

// The screen x of every vertex of the image drawn in a rect of `size` canvas units.
std::vector<float> DrawnColumns(TestWorld& world, const engine::SpritePtr& sprite, glm::vec2 size) {
    // The width is part of the name, so the two sizes drawn in one world get different roots,
    // "Screen400" and "Screen1000".
    engine::SceneObject& root = world.Object("Screen" + std::to_string(static_cast<int>(size.x)));
    root.AddComponent<engine::Canvas>();
    engine::SceneObject& child = root.CreateChild("Panel");
    auto& rect = child.AddComponent<engine::RectTransform>();
    rect.sizeDelta = size;
    auto& image = child.AddComponent<engine::ui::Image>();
    image.sprite = sprite;
    image.type = engine::ui::Image::Type::Sliced;
    world.Step();
    engine::ScreenSizeScope screen({540, 960});
    std::vector<engine::UiElement> elements;
    engine::CollectUi(world.world(), {540, 960}, elements);
    std::vector<engine::UiDraw> draws;
    for (const engine::UiElement& e : elements) {
        // Takes the draws of this image alone and ignores whatever else the world's UI holds.
        if (e.graphic == &image) e.graphic->AppendDraws(e.place, draws);
    }
    // The next call uses the same world, so this canvas is switched off once it has been read.
    root.SetActive(false);
    EXPECT_EQ(draws.size(), 1u);
    std::vector<float> xs;
    // The check above does not stop the function, and front() must not be called on an empty list.
    if (draws.empty()) return xs;
    std::vector<platform::gl::Vertex> vertices;
    const auto& quad = std::get<engine::UiQuad>(draws.front());
    platform::gl::AppendUiQuad(quad, {static_cast<float>(sprite->texture->width),
                                      static_cast<float>(sprite->texture->height)},
                               false, vertices);
    for (const auto& v : vertices) xs.push_back(v.position.x);
    std::sort(xs.begin(), xs.end());
    // Neighbouring slices share their edges, so the same x turns up many times. Once sorted,
    // values less than a hundredth of a pixel apart count as one edge.
    xs.erase(std::unique(xs.begin(), xs.end(), [](float a, float b) { return std::abs(a - b) < 0.01f; }), xs.end());
    return xs;
}

TEST(SlicedArt, APanelKeepsItsCornerWidthSmallAndLarge) {
    engine::Resources resources(CONTENT);
    const engine::SpritePtr panel = resources.Load<engine::Sprite>("UI/panel");
    ASSERT_NE(panel, nullptr);
    ASSERT_GT(panel->border.x, 0.0f);
    TestWorld world;
    // The canvas is half the reference size at 540 x 960: a border of the
    // picture's pixels is half as many screen pixels, whatever the rect.
    const float expected = panel->border.x * 0.5f;
    for (const glm::vec2 size : {glm::vec2(400.0f, 200.0f), glm::vec2(1000.0f, 1200.0f)}) {
        const std::vector<float> xs = DrawnColumns(world, panel, size);
        // Four edges bound three columns. The assert also protects the indexing up to xs[3] below.
        ASSERT_EQ(xs.size(), 4u) << "three columns of slices for a rect " << size.x << " wide";
        EXPECT_NEAR(xs[1] - xs[0], expected, 0.05f) << size.x;
        EXPECT_NEAR(xs[3] - xs[2], expected, 0.05f) << size.x;
        // The middle column takes up the rest: a rect 400 wide covers 200 pixels, one 1000 wide
        // covers 500, with the corners unchanged.
        EXPECT_NEAR(xs[3] - xs[0], size.x * 0.5f, 0.05f) << size.x;
    }
}

}  // namespace
