/*
 * Checks the render list that the engine collects from a UI tree: the tests build a canvas with
 * elements, call Render, and read the quads and texts back in drawing order. Expected corners are
 * screen pixels with y down, while elements are placed in canvas units with y up, so a positive
 * anchored y gives a smaller screen y. A second fixture hangs a canvas on a point of the 3D scene
 * and also checks pointer hits against that layout. Tweens and button tints move only as the world
 * is stepped, so those tests step before they look.
 */
#include <memory>

#include <gtest/gtest.h>

#include "engine/scene3d/camera.h"
#include "support/ui_input.h"
#include "ui_fixture.h"

namespace {

using ui_fixture::UiTest;

// A thousandth of a pixel of slack absorbs the float rounding of the scale and anchor arithmetic.
void ExpectNear(glm::vec2 actual, glm::vec2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// The texture gets a size but no pixels, which is enough here because the list only needs its
// dimensions to turn `rect`, given in texture pixels, into UVs.
engine::SpritePtr AtlasSprite(glm::vec4 rect, glm::vec4 border = glm::vec4(0.0f), float ppu = 100.0f) {
    auto texture = std::make_shared<engine::Texture>();
    texture->width = 256;
    texture->height = 128;
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->name = "atlas_part";
    sprite->texture = texture;
    sprite->rect = rect;
    sprite->border = border;
    sprite->pixelsPerUnit = ppu;
    return sprite;
}

// Returns a copy, so a caller may bind the result of QuadAt(Render(), 0) to a const reference
// although the list itself is gone by the next line. A missing entry or one that is a text throws,
// which fails the test.
engine::UiQuad QuadAt(const engine::RenderList& list, std::size_t i) {
    return std::get<engine::UiQuad>(list.ui.at(i));
}

TEST_F(UiTest, FilledImageQuadCarriesItsFillAndScreenCorners) {
    // Overrides the fixture's 1080 x 1920 until the test ends. Both sides are halved, so width and
    // height agree on a canvas scale of 0.5.
    engine::ScreenSizeScope half({540, 960});
    engine::SceneObject& canvas = MakeCanvas();
    auto& gauge = ImageAt("Gauge", canvas, {100, 200}, {400, 40});
    gauge.sprite = AtlasSprite({64, 32, 128, 64});
    gauge.type = engine::ui::Image::Type::Filled;
    gauge.fillMethod = engine::FillMethod::Horizontal;
    // The origin is stored as a plain int; Right is 1, the value expected in the quad below.
    gauge.fillOrigin = static_cast<int>(engine::ui::Image::OriginHorizontal::Right);
    gauge.fillAmount = 0.25f;
    gauge.color = {1, 0, 0, 0.5f};

    const engine::RenderList list = Render();
    ASSERT_EQ(list.ui.size(), 1u);
    const engine::UiQuad& q = QuadAt(list, 0);
    EXPECT_TRUE(q.filled);
    EXPECT_EQ(q.fillMethod, engine::FillMethod::Horizontal);
    EXPECT_EQ(q.fillOrigin, 1);
    EXPECT_FLOAT_EQ(q.fillAmount, 0.25f);
    EXPECT_EQ(q.color, glm::vec4(1, 0, 0, 0.5f));
    // Canvas scale 0.5: the 400 x 40 rect is 200 x 20 pixels, its centre at
    // (270 + 50, 480 - 100) on the 540 x 960 screen (y down).
    ExpectNear(q.corners[0], {220, 370}, "top-left");
    ExpectNear(q.corners[1], {420, 370}, "top-right");
    ExpectNear(q.corners[2], {420, 390}, "bottom-right");
    ExpectNear(q.corners[3], {220, 390}, "bottom-left");
    // The sprite rect over the 256 x 128 texture, as offset and size: 64/256, 32/128, 128/256,
    // 64/128.
    EXPECT_EQ(q.uvRect, glm::vec4(0.25f, 0.25f, 0.5f, 0.5f));
    EXPECT_EQ(q.texture, gauge.sprite->texture);
}

TEST_F(UiTest, FillAmountIsDrawnClampedAndAnEmptyFillDrawsNothing) {
    engine::SceneObject& canvas = MakeCanvas();
    // No sprite is set, and the image still yields a quad.
    auto& fill = ImageAt("Fill", canvas, {0, 0}, {100, 100});
    fill.type = engine::ui::Image::Type::Filled;
    fill.fillAmount = 1.7f;
    EXPECT_FLOAT_EQ(QuadAt(Render(), 0).fillAmount, 1.0f);
    // Clamping would make this 0, and a zero fill is left out of the list altogether instead of
    // being sent as a quad with nothing to show.
    fill.fillAmount = -0.2f;
    EXPECT_TRUE(Render().ui.empty());
}

TEST_F(UiTest, SlicedImageCarriesTheSpriteBorderInScreenPixels) {
    engine::ScreenSizeScope half({540, 960});
    engine::SceneObject& canvas = MakeCanvas();
    auto& panel = ImageAt("Panel", canvas, {0, 0}, {600, 300});
    panel.sprite = AtlasSprite({0, 0, 64, 64}, {10, 12, 14, 16}, 50.0f);
    panel.type = engine::ui::Image::Type::Sliced;
    const engine::UiQuad& q = QuadAt(Render(), 0);
    // The border goes out in the sprite's own pixels, untouched by either scale; the scale to the
    // screen travels beside it in pixelsPerUnit.
    EXPECT_EQ(q.border, glm::vec4(10, 12, 14, 16));
    // 50 sprite pixels per unit draw a texture pixel as 2 canvas units; at
    // canvas scale 0.5 that is one screen pixel.
    EXPECT_NEAR(q.pixelsPerUnit, 1.0f, 1e-5f);
    EXPECT_FALSE(q.filled);
}

TEST_F(UiTest, NativeSizeAndPreserveAspect) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& icon = ImageAt("Icon", canvas, {0, 0}, {10, 10});
    icon.sprite = AtlasSprite({0, 0, 200, 100}, glm::vec4(0.0f), 50.0f);
    // The sprite has 50 pixels per unit against 100 canvas units per unit, so 200 x 100 pixels
    // become 400 x 200.
    icon.SetNativeSize();
    ExpectNear(icon.rectTransform()->rect().size(), {400, 200}, "native size");

    icon.rectTransform()->SetSize({300, 300});
    // The square rect is wider than it needs to be tall for a 2:1 sprite: the full width of 300 is
    // kept, the height drops to 150, and the picture stays centred, which gives the half extents
    // 150 and 75 below.
    icon.preserveAspect = true;
    const engine::UiQuad& q = QuadAt(Render(), 0);
    ExpectNear(q.corners[0], {540 - 150, 960 - 75}, "top-left keeps the 2:1 picture");
    ExpectNear(q.corners[2], {540 + 150, 960 + 75}, "bottom-right");
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesDescendantsAndInactiveOnesDrawNothing) {
    engine::SceneObject& canvas = MakeCanvas();
    engine::SceneObject& popup = Element("Popup", canvas, {0, 0}, {500, 500});
    popup.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& inner = ImageAt("Inner", popup, {0, 0}, {100, 100});
    inner.color = {1, 1, 1, 0.8f};
    engine::SceneObject& nested = Element("Nested", popup, {0, 0}, {100, 100});
    // A group also applies to a graphic on its own object, and groups multiply down the tree.
    nested.AddComponent<engine::CanvasGroup>().alpha = 0.5f;
    auto& text = nested.AddComponent<engine::ui::Text>();
    text.text = "PERFECT";
    text.color = {1, 1, 0, 1};
    // Two separate ways to be left out: the whole object is inactive here, and only the image
    // component is disabled on the next one.
    ImageAt("Hidden", popup, {0, 0}, {10, 10}).gameObject().SetActive(false);
    ImageAt("Disabled", popup, {0, 0}, {10, 10}).SetEnabled(false);

    const engine::RenderList list = Render();
    ASSERT_EQ(list.ui.size(), 2u);
    // Own alpha times the popup's group: 0.8 x 0.5.
    EXPECT_NEAR(QuadAt(list, 0).color.a, 0.4f, 1e-6f);
    const auto& t = std::get<engine::UiText>(list.ui[1]);
    // The text's alpha of 1 passes through two groups: 1 x 0.5 x 0.5.
    EXPECT_NEAR(t.color.a, 0.25f, 1e-6f);
    EXPECT_EQ(t.utf8, "PERFECT");
}

TEST_F(UiTest, DrawOrderIsCanvasOrderThenHierarchy) {
    // Created first but with the higher order, so creation order alone would give the wrong
    // answer.
    engine::SceneObject& top = MakeCanvas("Top", 5);
    engine::SceneObject& back = MakeCanvas("Back", -1);
    auto& a = ImageAt("A", top, {0, 0}, {10, 10});
    auto& b = ImageAt("B", back, {0, 0}, {10, 10});
    auto& bChild = ImageAt("BChild", b.gameObject(), {0, 0}, {10, 10});
    auto& c = ImageAt("C", back, {0, 0}, {10, 10});
    // A distinct colour for each image is what tells the quads apart in the list.
    a.color = {1, 0, 0, 1};
    b.color = {0, 1, 0, 1};
    bChild.color = {0, 0, 1, 1};
    c.color = {1, 1, 0, 1};
    const engine::RenderList list = Render();
    ASSERT_EQ(list.ui.size(), 4u);
    // Within one canvas the walk is depth first: B, then its child, then its sibling C. The canvas
    // with order 5 follows, so A is drawn last and on top.
    EXPECT_EQ(QuadAt(list, 0).color, b.color);
    EXPECT_EQ(QuadAt(list, 1).color, bChild.color);
    EXPECT_EQ(QuadAt(list, 2).color, c.color);
    EXPECT_EQ(QuadAt(list, 3).color, a.color);
}

TEST_F(UiTest, TextSizeFollowsTheCanvasScaleAndOutline) {
    engine::ScreenSizeScope half({540, 960});
    engine::SceneObject& canvas = MakeCanvas();
    engine::SceneObject& o = Element("Message", canvas, {0, 0}, {800, 200});
    auto& text = o.AddComponent<engine::ui::Text>();
    text.text = "QUARTERFINAL";
    text.alignment = engine::TextAlign::MiddleCenter;
    text.resizeTextForBestFit = true;
    text.resizeTextMinSize = 20;
    text.resizeTextMaxSize = 90;
    auto& outline = o.AddComponent<engine::ui::Outline>();
    outline.effectDistance = {4, -4};
    o.transform().SetLocalScale({2, 2, 1});  // as a message popping in

    const engine::RenderList list = Render();
    const auto& t = std::get<engine::UiText>(list.ui.at(0));
    EXPECT_FLOAT_EQ(t.fontSize, 90.0f);  // 90 units x 0.5 canvas x 2 own scale
    // The same two factors cancel for the lower bound as well: 20 x 0.5 x 2.
    EXPECT_FLOAT_EQ(t.minSize, 20.0f);
    EXPECT_TRUE(t.bestFit);
    EXPECT_EQ(t.align, engine::TextAlign::MiddleCenter);
    // The distance {4, -4} becomes a width without a sign, scaled like the font: 4 x 0.5 x 2.
    EXPECT_FLOAT_EQ(t.outlineWidth, 4.0f);
    // The 800 x 200 rect is again 800 x 200 pixels, around the screen centre (270, 480). The left
    // edge lands at -130, so corners are not cut to the screen.
    ExpectNear(t.corners[0], {270 - 400, 480 - 100}, "top-left of the doubled rect");
}

TEST_F(UiTest, RawImageShowsARenderTexture) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& portrait = Element("Portrait", canvas, {0, 0}, {256, 256}).AddComponent<engine::RawImage>();
    auto target = std::make_shared<engine::RenderTexture>(256, 256);
    portrait.texture = target;
    // A raw image takes its UVs directly, with no sprite rect to convert, and they reach the quad
    // unchanged.
    portrait.uvRect = {0, 0, 0.5f, 1};
    const engine::UiQuad& q = QuadAt(Render(), 0);
    EXPECT_EQ(q.texture, target);
    EXPECT_TRUE(q.texture->isRenderTarget);
    EXPECT_EQ(q.uvRect, glm::vec4(0, 0, 0.5f, 1));
}

TEST_F(UiTest, ColourFadeAndFillTweensOnTheirObject) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& flash = ImageAt("WrongAnswer", canvas, {0, 0}, {1080, 1920});
    flash.color = {1, 0, 0, 0};
    auto& gauge = ImageAt("Gauge", canvas, {0, 0}, {100, 10});
    gauge.type = engine::ui::Image::Type::Filled;
    gauge.fillAmount = 0.0f;
    auto& label = Element("Label", canvas, {0, 0}, {100, 10}).AddComponent<engine::ui::Text>();
    // The group's alpha is a value of its own: fading it to 0 leaves the colours of the graphics
    // below it alone, so the flash can still be checked at alpha 1.
    auto& group = canvas.AddComponent<engine::CanvasGroup>();

    flash.DOFade(1.0f, 0.2f);
    gauge.DOFillAmount(2.0f, 0.2f);  // past full: stops at full
    label.DOColor({0, 0, 1, 1}, 0.2f);
    group.DOFade(0.0f, 0.2f);
    EXPECT_TRUE(engine::DOTween::IsTweening(flash.gameObject()));
    // Longer than the 0.2 s of the tweens, so each has reached its end value.
    world.StepSeconds(0.25f);
    EXPECT_FLOAT_EQ(flash.color.a, 1.0f);
    EXPECT_FLOAT_EQ(gauge.fillAmount, 1.0f);
    EXPECT_EQ(label.color, glm::vec4(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(group.alpha, 0.0f);

    // A tween of a destroyed graphic dies with it.
    flash.DOFade(0.0f, 1.0f);
    // The 1 s fade has not been stepped yet. The world then runs past its full length, so a tween
    // that outlived its target would have had time to report an error. `flash` must not be used
    // after this line.
    engine::DestroyImmediate(&flash.gameObject());
    world.StepSeconds(1.1f);
    EXPECT_EQ(world.ErrorCount(), 0);
}

TEST_F(UiTest, TintTransitionFadesToTheStateColour) {
    engine::SceneObject& canvas = MakeCanvas();
    auto& button = ButtonAt("Buy", canvas, {0, 0}, {200, 100});
    auto* image = button.GetComponent<engine::ui::Image>();
    image->color = {0.5f, 1, 1, 1};
    // One step lets the button put its resting tint on the image before the first check.
    world.Step();
    EXPECT_EQ(image->tint(), button.colors.normalColor);

    button.interactable = false;
    world.Step();  // a third of the 0.1 s fade
    // Strictly between the two ends, which shows a fade under way and not a jump to the disabled
    // colour.
    EXPECT_GT(image->tint().a, button.colors.disabledColor.a);
    EXPECT_LT(image->tint().a, 1.0f);
    world.StepSeconds(0.1f);
    EXPECT_EQ(image->tint(), button.colors.disabledColor);
    const engine::UiQuad& q = QuadAt(Render(), 0);
    // The quad's colour is image colour times tint, per channel: red 0.5 x 0.78 and, on the next
    // line, alpha 1 x 0.5. The tint is kept apart from `color`, so game code can set the colour
    // without disturbing the button.
    EXPECT_NEAR(q.color.r, 0.5f * 0.78f, 1e-5f) << "the tint multiplies the graphic's own colour";
    EXPECT_NEAR(q.color.a, 0.5f, 1e-5f);
    EXPECT_EQ(image->color, glm::vec4(0.5f, 1, 1, 1)) << "the game's colour is left alone";

    button.interactable = true;
    // The centre of the 1080 x 1920 screen, where the 200 x 100 button stands. The pointer stays
    // down through the whole fade so that the pressed tint can settle.
    testing_support::PointerDown(world, {540, 960});
    world.StepSeconds(0.1f);
    EXPECT_EQ(image->tint(), button.colors.pressedColor);
    testing_support::PointerUp(world, {540, 960});
    world.StepSeconds(0.1f);
    EXPECT_EQ(image->tint(), button.colors.normalColor);
}

// A speech bubble on a canvas anchored to a point of the 3D scene: its tail
// (the bottom middle) stands on the point's screen position, y up is up on
// the screen, and it follows the point as it moves.
class WorldAnchoredCanvasTest : public UiTest {
protected:
    // The camera keeps its default pose, which looks along +z: an anchor at z 10 is in front of it
    // and one at z -10 behind. The canvas object is a child of the anchor with no offset, so
    // moving the anchor moves the canvas point too.
    WorldAnchoredCanvasTest() {
        engine::SceneObject& eye = world.Object("Eye");
        camera = &eye.AddComponent<engine::Camera>();
        camera->isMainCamera = true;
        anchor = &world.Object("Anchor");
        anchor->transform().SetPosition({1.0f, 2.0f, 10.0f});
        engine::SceneObject& speech = world.Object("Speech", anchor);
        canvas = &speech.AddComponent<engine::Canvas>();
        canvas->renderMode = engine::Canvas::RenderMode::WorldAnchored;
        engine::SceneObject& bubble = Element("Bubble", speech, {0.0f, 0.0f}, {100.0f, 50.0f});
        // With the pivot at the bottom middle, the rect reaches 50 to each side of the point and
        // 50 upwards.
        bubble.GetComponent<engine::RectTransform>()->pivot = {0.5f, 0.0f};
        bubble.AddComponent<engine::ui::Image>();
    }
    // Computed afresh on each call from the fixture's main camera, even when the canvas follows
    // another one; the depth is dropped.
    glm::vec2 Point() const { return glm::vec2(camera->WorldToScreenPoint(anchor->transform().position())); }

    engine::Camera* camera = nullptr;
    engine::SceneObject* anchor = nullptr;
    engine::Canvas* canvas = nullptr;
};

TEST_F(WorldAnchoredCanvasTest, TheBubbleStandsOnItsPointAndFollowsIt) {
    for (const glm::vec3& place : {glm::vec3(1.0f, 2.0f, 10.0f), glm::vec3(-3.0f, -1.0f, 12.0f)}) {
        anchor->transform().SetPosition(place);
        const glm::vec2 point = Point();
        const engine::RenderList list = Render();
        ASSERT_EQ(list.ui.size(), 1u);
        const engine::UiQuad& q = QuadAt(list, 0);
        // Screen pixels, y down: the bubble rises from its point.
        ExpectNear(q.corners[3], point + glm::vec2(-50.0f, 0.0f), "bottom-left");
        ExpectNear(q.corners[0], point + glm::vec2(-50.0f, -50.0f), "top-left");
        // With y down, 10 pixels less is inside the 50 pixel high bubble, and 10 pixels more is
        // just below its bottom edge.
        EXPECT_TRUE(engine::EventSystem::IsPointerOverUI(world.world(), point + glm::vec2(0.0f, -10.0f)));
        EXPECT_FALSE(engine::EventSystem::IsPointerOverUI(world.world(), point + glm::vec2(0.0f, 10.0f)));
    }
}

TEST_F(WorldAnchoredCanvasTest, NothingIsDrawnOrHitWhileItsPointIsBehindTheCameraOrNoCameraSeesIt) {
    // Taken while the point is still in front, because the hit check below needs the place where
    // the bubble used to stand.
    const glm::vec2 before = Point();
    anchor->transform().SetPosition({1.0f, 2.0f, -10.0f});
    EXPECT_TRUE(Render().ui.empty());
    EXPECT_FALSE(engine::EventSystem::IsPointerOverUI(world.world(), before + glm::vec2(0.0f, -10.0f)));

    anchor->transform().SetPosition({1.0f, 2.0f, 10.0f});
    // The anchor is back in front of the camera, so only the disabled camera can account for the
    // empty list.
    camera->SetEnabled(false);
    EXPECT_TRUE(Render().ui.empty());
}

TEST_F(WorldAnchoredCanvasTest, AGivenCameraIsFollowedRatherThanTheMainOne) {
    engine::SceneObject& side = world.Object("Side");
    side.transform().SetPosition({4.0f, 0.0f, 0.0f});
    engine::Camera& other = side.AddComponent<engine::Camera>();
    canvas->worldCamera = engine::Ref<engine::Camera>(other);
    const glm::vec2 point(other.WorldToScreenPoint(anchor->transform().position()));
    // Both cameras must put the point in clearly different places, otherwise the last check would
    // hold whichever one the canvas followed.
    ASSERT_GT(glm::distance(point, Point()), 10.0f);
    const engine::RenderList list = Render();
    ASSERT_EQ(list.ui.size(), 1u);
    ExpectNear(QuadAt(list, 0).corners[3], point + glm::vec2(-50.0f, 0.0f), "bottom-left");
}

// A world-anchored canvas that is a root of the scene is put on the screen
// when it is collected; it is drawn and hit where that puts it, not where it
// stood before.
TEST_F(WorldAnchoredCanvasTest, ARootCanvasIsDrawnWhereBeingPutOnTheScreenMovedIt) {
    // Hides the fixture's own bubble, so the single quad counted below belongs to the root canvas.
    canvas->gameObject().SetActive(false);
    engine::SceneObject& loose = world.Object("Loose");
    auto& own = loose.AddComponent<engine::Canvas>();
    own.renderMode = engine::Canvas::RenderMode::WorldAnchored;
    engine::SceneObject& bubble = Element("Bubble", loose, {0.0f, 0.0f}, {100.0f, 50.0f});
    bubble.AddComponent<engine::ui::Image>();
    // Moved by code since it was last put on the screen.
    loose.transform().SetPosition({-2.0f, 1.0f, 10.0f});
    ASSERT_TRUE(own.IsShown(engine::Screen::size()));
    // Must be read before Render, which moves the canvas object itself.
    const glm::vec2 stood(camera->WorldToScreenPoint(loose.transform().position()));
    const engine::RenderList list = Render();
    // On the screen, its point is no longer in front of the camera: it is laid
    // out at the screen's centre, as a canvas with no point is.
    ASSERT_FALSE(own.IsShown(engine::Screen::size()));
    ASSERT_EQ(list.ui.size(), 1u);
    // The 100 x 50 bubble keeps its centred pivot here: 540 - 50 and 960 - 25.
    ExpectNear(QuadAt(list, 0).corners[0], {490.0f, 935.0f}, "top-left, at the centre");
    // Makes sure the old place was far from the centre, so the corner check can tell the two
    // apart.
    ASSERT_GT(glm::distance(stood, glm::vec2(540.0f, 960.0f)), 100.0f);
    // The next collection does not show it.
    EXPECT_TRUE(Render().ui.empty());
}

}  // namespace
