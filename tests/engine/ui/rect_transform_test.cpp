/*
 * Checks where UI rects end up: size and pivot position from the anchors, screen corners from the
 * canvas scale, and agreement between the layout of a whole canvas and the placing of one element
 * alone. The reference size is 1080 by 1920, and a ScreenSizeScope changes the window for as long
 * as it lives. Layout coordinates go up, whereas screen corners count down from the top, with
 * index 0 the rect's own top-left, 1 its top-right and 2 its bottom-right. The last test puts one
 * tree through a chain of changes.
 */
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui_fixture.h"

namespace {

using ui_fixture::UiTest;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

struct AnchorCase {
    const char* name;
    // The size is the anchor span times the parent's size, plus sizeDelta. For stretch_with_margin
    // that is 400 - 20 = 380 by 200 - 40 = 160. With both anchors on one point the span is zero
    // and sizeDelta is the size itself.
    glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    // In a 400 x 200 parent whose pivot is its centre.
    glm::vec2 expectedSize;
    // Take the point at the pivot's share of the anchor span, add anchoredPosition and subtract
    // half the parent's size. For stretch_width_top, y is 200 - 5 - 100 = 95.
    glm::vec2 expectedLocalPosition;  // of the pivot, from the parent's pivot
};

class AnchorTable : public UiTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchorTable, RectAndPivotFollowAnchors) {
    const AnchorCase& c = GetParam();
    engine::SceneObject& canvas = MakeCanvas();
    engine::SceneObject& parent = Element("Parent", canvas, {0, 0}, {400, 200});
    engine::SceneObject& child = world.Object("Child", &parent);
    auto& rt = child.AddComponent<engine::RectTransform>();
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.sizeDelta = c.sizeDelta;
    rt.SetAnchoredPosition(c.anchoredPosition);

    const engine::Rect r = rt.rect();
    ExpectNear(r.size(), c.expectedSize, "size");
    // A rect is measured from its own pivot: 50 by 40 with a central pivot starts at (-25, -20),
    // while a pivot in the lower left gives (0, 0).
    ExpectNear(r.min(), -c.pivot * c.expectedSize, "rect origin");
    const glm::vec3 local = child.transform().localPosition();
    ExpectNear({local.x, local.y}, c.expectedLocalPosition, "pivot position");
}

INSTANTIATE_TEST_SUITE_P(
    Anchors, AnchorTable,
    ::testing::Values(
        AnchorCase{"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {50, 40}, {50, 40}, {10, 20}},
        AnchorCase{"bottom_left_corner", {0, 0}, {0, 0}, {0, 0}, {5, 5}, {30, 30}, {30, 30}, {-195, -95}},
        AnchorCase{"top_right_corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {30, 30}, {30, 30}, {190, 90}},
        AnchorCase{"stretch_all", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {400, 200}, {0, 0}},
        AnchorCase{"stretch_with_margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {380, 160}, {0, 0}},
        AnchorCase{"stretch_width_top", {0, 1}, {1, 1}, {0.5f, 1.0f}, {0, -5}, {0, 50}, {400, 50}, {0, 95}},
        AnchorCase{"pivot_left_on_left_edge", {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {100, 10}, {100, 10},
                   {-200, 0}}),
    [](const ::testing::TestParamInfo<AnchorCase>& info) { return std::string(info.param.name); });

struct ScreenCase {
    const char* name;
    engine::ScreenSize screen;
    float expectedScale;
    glm::vec2 expectedCanvasSize;
};

class CanvasScaling : public UiTest, public ::testing::WithParamInterface<ScreenCase> {};

// The smaller of the width and height ratios becomes the scale, so the whole reference area fits
// and the canvas grows along the other side.
TEST_P(CanvasScaling, PortraitLayoutFitsTheWindow) {
    const ScreenCase& c = GetParam();
    engine::ScreenSizeScope scope(c.screen);
    engine::SceneObject& canvasObject = MakeCanvas();
    auto* canvas = canvasObject.GetComponent<engine::Canvas>();
    EXPECT_NEAR(canvas->scaleFactor(), c.expectedScale, 1e-4f);
    const engine::Rect r = canvas->CanvasRect(c.screen);
    ExpectNear(r.size(), c.expectedCanvasSize, "canvas size");
    // The whole reference area is on screen.
    EXPECT_GE(r.width + 1e-3f, 1080.0f);
    EXPECT_GE(r.height + 1e-3f, 1920.0f);

    // A full-reference panel in the middle lands centred on the window, inside it.
    engine::SceneObject& panel = Element("Panel", canvasObject, {0, 0}, {1080, 1920});
    const auto corners = panel.GetComponent<engine::RectTransform>()->GetScreenCorners();
    const float w = static_cast<float>(c.screen.width), h = static_cast<float>(c.screen.height);
    const glm::vec2 half = glm::vec2(540.0f, 960.0f) * c.expectedScale;
    ExpectNear(corners[0], {w / 2 - half.x, h / 2 - half.y}, "top-left");
    ExpectNear(corners[2], {w / 2 + half.x, h / 2 + half.y}, "bottom-right");
}

// The canvas size is the window divided by the scale. Landscape has ratios 1.778 and 0.5625, so
// the width is 1920 / 0.5625 = 3413.333. Narrow has 2/3 and 1, so the height is 1920 / (2/3) =
// 2880.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScaling,
                         ::testing::Values(ScreenCase{"half", {540, 960}, 0.5f, {1080, 1920}},
                                           ScreenCase{"reference", {1080, 1920}, 1.0f, {1080, 1920}},
                                           ScreenCase{"landscape", {1920, 1080}, 0.5625f, {3413.333f, 1920}},
                                           ScreenCase{"narrow", {720, 1920}, 720.0f / 1080.0f, {1080, 2880}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

TEST_F(UiTest, MatchHeightFollowsTheWindowHeightOnly) {
    engine::ScreenSizeScope scope({1920, 1080});
    auto& canvas = *MakeCanvas().GetComponent<engine::Canvas>();
    // Without this the fixture's canvas goes by the smaller ratio, so the mode is changed before
    // matchWidthOrHeight is tried.
    canvas.screenMatchMode = engine::Canvas::ScreenMatchMode::MatchWidthOrHeight;
    canvas.matchWidthOrHeight = 1.0f;
    EXPECT_NEAR(canvas.scaleFactor(), 1080.0f / 1920.0f, 1e-5f);
    canvas.matchWidthOrHeight = 0.0f;
    EXPECT_NEAR(canvas.scaleFactor(), 1920.0f / 1080.0f, 1e-5f);
    canvas.matchWidthOrHeight = 0.5f;  // geometric mean of the two ratios
    EXPECT_NEAR(canvas.scaleFactor(), 1.0f, 1e-5f);
}

TEST_F(UiTest, WorldCornersHonourRotationAndScaleAroundThePivot) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::SceneObject& o = Element("Turned", canvas, {100, 0}, {200, 100});
    o.transform().SetLocalEulerAngles({0, 0, 90});
    o.transform().SetLocalScale({2, 2, 1});
    const auto screen = o.GetComponent<engine::RectTransform>()->GetScreenCorners();
    // Pivot at screen (640, 960). Turned a quarter counter-clockwise and doubled,
    // the rect's top-left corner (-100, +50 local) goes to (-100, -200) from the pivot, y up.
    ExpectNear(screen[0], {640 - 100, 960 + 200}, "top-left");
    // The opposite corner, (100, -50) local, doubles to (200, -100) and turns to (100, 200), where
    // up means a smaller screen y. Index 0 still is the rect's own top-left, though the turn has
    // brought it to the lower left on screen.
    ExpectNear(screen[2], {640 + 100, 960 - 200}, "bottom-right");
    // The transform's world position is the pivot in UI space (y up).
    const glm::vec3 p = o.transform().position();
    ExpectNear({p.x, p.y}, {640, 960}, "pivot world position");
}

TEST_F(UiTest, AnchoredPositionFollowsAMoveOfTheTransform) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::SceneObject& o = Element("Moved", canvas, {10, 10}, {50, 50});
    auto& rt = *o.GetComponent<engine::RectTransform>();
    o.transform().SetLocalPosition({30, -40, 0});
    ExpectNear(rt.anchoredPosition(), {30, -40}, "after a local move");
    // A world move in UI pixels, as a tween toward another element would do.
    o.transform().SetPosition({540 + 5, 960 + 6, 0});
    // At scale 1 the canvas centre is (540, 960) in UI pixels, and what is left over is the
    // anchored position.
    ExpectNear(rt.anchoredPosition(), {5, 6}, "after a world move");
}

TEST_F(UiTest, CornerAnchoredElementStaysInItsCornerWhenTheWindowChanges) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::SceneObject& o = world.Object("Coins", &canvas);
    auto& rt = o.AddComponent<engine::RectTransform>();
    // Pins the element's own top-right corner to that of the canvas, so the corner stays 20 units
    // in from both edges.
    rt.anchorMin = rt.anchorMax = rt.pivot = {1, 1};
    rt.sizeDelta = {100, 50};
    rt.SetAnchoredPosition({-20, -20});
    {
        engine::ScreenSizeScope wide({1920, 1080});
        const auto corners = rt.GetScreenCorners();
        const float s = 0.5625f;
        // The 20 canvas units shrink to 20 * 0.5625 = 11.25 pixels, so the corner is at (1908.75,
        // 11.25).
        ExpectNear(corners[1], {1920 - 20 * s, 20 * s}, "top-right in landscape");
        ExpectNear(rt.anchoredPosition(), {-20, -20}, "anchored position kept");
    }
    // The scope has closed and the 1080 by 1920 window is back. Asking for the corners is enough
    // to get the new place; no step is needed.
    ExpectNear(rt.GetScreenCorners()[1], {1060, 20}, "top-right in portrait");
}

TEST_F(UiTest, SetSizeWithCurrentAnchorsKeepsStretchedAnchors) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::SceneObject& parent = Element("Parent", canvas, {0, 0}, {400, 200});
    auto& rt = world.Object("Bar", &parent).AddComponent<engine::RectTransform>();
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 0};
    rt.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, 300);
    rt.SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 20);
    EXPECT_FLOAT_EQ(rt.rect().width, 300);
    EXPECT_FLOAT_EQ(rt.rect().height, 20);
    // The anchors span the parent's 400, so a width of 300 is stored as 300 - 400 = -100.
    // Vertically they coincide, and the 20 goes in as it is.
    EXPECT_FLOAT_EQ(rt.sizeDelta.x, -100);
}

TEST_F(UiTest, AnchorPosAndSizeDeltaTweensReachTheirEnds) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::SceneObject& o = Element("Slide", canvas, {0, 0}, {10, 10});
    auto& rt = *o.GetComponent<engine::RectTransform>();
    rt.DOAnchorPos({100, -50}, 0.5f);
    rt.DOSizeDelta({40, 80}, 0.5f);
    world.StepSeconds(0.25f);
    EXPECT_GT(rt.anchoredPosition().x, 0.0f);
    EXPECT_LT(rt.anchoredPosition().x, 100.0f);
    world.StepSeconds(0.3f);
    ExpectNear(rt.anchoredPosition(), {100, -50}, "anchored position");
    ExpectNear(rt.sizeDelta, {40, 80}, "size");
}

}  // namespace

namespace {

// Where each active element of the canvas was put by the canvas's own layout,
// and where laying it out alone, up its chain of parents, puts it.
void ExpectLaidOutAsAlone(engine::SceneObject& canvasObject, const std::string& after) {
    std::vector<engine::SceneObject*> elements;
    std::vector<engine::SceneObject*> inactive;
    canvasObject.ForEachInSubtree([&](engine::SceneObject& o) {
        // Sorted by activeInHierarchy, so an active element under an inactive parent counts as
        // inactive. The canvas itself is left out.
        if (&o != &canvasObject) (o.activeInHierarchy() ? elements : inactive).push_back(&o);
    });
    std::vector<glm::vec3> asleep;
    for (engine::SceneObject* o : inactive) asleep.push_back(o->transform().localPosition());
    engine::LayoutCanvas(*canvasObject.GetComponent<engine::Canvas>(), engine::Screen::size());
    // What is inactive is left where it was.
    for (std::size_t i = 0; i < inactive.size(); ++i) {
        EXPECT_EQ(inactive[i]->transform().localPosition(), asleep[i]) << inactive[i]->name << " after " << after;
    }
    std::vector<glm::vec3> placed;
    // Copied in full before the loop below, since placing one element alone can also write the
    // positions of its parents.
    for (engine::SceneObject* o : elements) placed.push_back(o->transform().localPosition());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        (void)engine::RectTransform::RectOf(*elements[i]);
        // Exact equality, not a tolerance: both ways must arrive at the very same floats. RectOf
        // is called for the placing it does, and its result is dropped.
        EXPECT_EQ(elements[i]->transform().localPosition(), placed[i]) << elements[i]->name << " after " << after;
    }
}

}  // namespace

TEST_F(UiTest, CanvasLayoutFollowsEveryChangeOfWhatItLaysOut) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::SceneObject& panel = Element("Panel", canvas, {0, 100}, {600, 400});
    auto& panelRect = *panel.GetComponent<engine::RectTransform>();
    engine::SceneObject& holder = world.Object("Holder", &panel);  // no rect of its own
    holder.transform().SetLocalPosition({20, 10, 0});
    engine::SceneObject& corner = Element("Corner", holder, {-10, -10}, {50, 50});
    auto& cornerRect = *corner.GetComponent<engine::RectTransform>();
    // The corner hangs below an object without a rect, so the layout has to pass through the
    // holder to reach it.
    cornerRect.anchorMin = cornerRect.anchorMax = {1, 1};
    engine::SceneObject& other = Element("Other", canvas, {0, -500}, {300, 300});
    ExpectLaidOutAsAlone(canvas, "the first layout");

    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // Empty until the last change opens it. Being declared outside the list, it keeps the wide
    // window for the check that follows.
    std::optional<engine::ScreenSizeScope> wide;
    // The changes add up: each works on the tree the earlier ones left, so their order counts. The
    // corner leaves the holder before the holder is destroyed, and the panel is resized while
    // inactive before it comes back.
    const std::vector<Change> changes = {
        {"the panel's size", [&] { panelRect.sizeDelta = {700, 300}; }},
        {"the corner's anchors", [&] { cornerRect.anchorMin = cornerRect.anchorMax = {0, 1}; }},
        {"the corner's pivot", [&] { cornerRect.pivot = {1, 0}; }},
        {"the panel's anchors", [&] { panelRect.anchorMin = {0, 0}; }},
        {"a move of the panel by code", [&] { panel.transform().SetLocalPosition({-50, 70, 0}); }},
        {"a move of the holder", [&] { holder.transform().SetLocalPosition({-30, 40, 0}); }},
        {"the panel made inactive", [&] { panel.SetActive(false); }},
        {"the panel resized while inactive", [&] { panelRect.sizeDelta = {200, 900}; }},
        {"an element added while the panel is inactive", [&] { Element("Late", canvas, {1, 2}, {3, 4}); }},
        {"the panel active again",
         [&] {
             // Resized while still inactive and then woken, so the layout must pick up a change
             // made while it was leaving the panel alone.
             panelRect.sizeDelta = {250, 800};
             panel.SetActive(true);
         }},
        {"a child added",
         [&] {
             engine::SceneObject& added = Element("Added", panel, {5, 5}, {10, 10});
             auto& rect = *added.GetComponent<engine::RectTransform>();
             rect.anchorMin = rect.anchorMax = {0, 0};
         }},
        {"the corner moved under another parent", [&] { corner.SetParent(&other, false); }},
        {"a rect given to the holder", [&] { holder.AddComponent<engine::RectTransform>().sizeDelta = {40, 40}; }},
        {"the other panel's size, with the corner below it", [&] { other.GetComponent<engine::RectTransform>()->sizeDelta = {90, 30}; }},
        {"the holder destroyed", [&] { world.world().DestroyImmediate(&holder); }},
        {"another window shape", [&] { wide.emplace(engine::ScreenSize{1920, 1080}); }},
    };
    for (const Change& change : changes) {
        // Checked after every single change, so a stale position is blamed on the step that caused
        // it.
        change.apply();
        ExpectLaidOutAsAlone(canvas, change.what);
    }
}
