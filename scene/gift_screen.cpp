/*
 * Builds the keys panel: an in-game key indicator and, beside it, the full gift screen, both hung
 * under one screen root. BuildUIKeys creates the panel component first, then BuildGiftScreen fills
 * that component's references as it lays out each piece. The gift grid starts empty: the panel is
 * handed a box template instead, which carries its own animator, and GiftGrid positions whatever
 * children the grid has. The gift table is read last, and only when resource folders exist.
 */
#include "scene/gift_screen.h"

#include <memory>

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/engine.h"
#include "progression/gift_element.h"
#include "progression/resource_gift.h"
#include "progression/ui_keys.h"
#include "scene/keys_indicator.h"
#include "scene/screen_builders.h"
#include "scene/screen_parts.h"
#include "scene/ui_match.h"

namespace Pendra {

using namespace ScreenParts;

// Centres the block of cells on the grid's own middle, filling rows left to right from the top.
// With nine children and the default cells, child 0 lands at (-300, 300) and child 8 at (300,
// -300). A short last row stays left-aligned: a fourth child goes to x = -300, not to the centre.
void GiftGrid::Arrange() const {
    const engine::SceneObject& grid = gameObject();
    const int count = static_cast<int>(grid.childCount());
    // Rounds up, so four children in three columns make two rows. `columns` must not be zero.
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        auto* rect = grid.GetChild(static_cast<std::size_t>(i)).GetComponent<engine::RectTransform>();
        // A child without a rect still uses up its cell, since positions follow the child index.
        if (!rect) continue;
        const float x = (static_cast<float>(i % columns) - (columns - 1) * 0.5f) * cellWidth;
        const float y = ((rows - 1) * 0.5f - static_cast<float>(i / columns)) * cellHeight;
        // Runs every frame, so a box already in its place is not written again.
        if (rect->anchoredPosition() != glm::vec2(x, y)) rect->SetAnchoredPosition({x, y});
    }
}

namespace {

// Smaller than GiftGrid's default 300 cell, which leaves a gap of 40 between neighbouring boxes.
constexpr float BOX = 260.0f;

// The box shakes, swells and pops while its wrapping comes off.
engine::RuntimeAnimatorControllerPtr GiftAnimations() {
    auto open = std::make_shared<engine::AnimationClip>();
    open->name = GiftElement::OPEN_STATE;
    // The length comes from GiftElement, but the keys below have fixed times ending at 0.55.
    // Changing OPEN_TIME does not stretch them.
    open->length = GiftElement::OPEN_TIME;
    engine::AnimationTrack scale;
    // Names the wrapped box that GiftTemplate places under the animated object; both tracks depend
    // on that child's name.
    scale.path = "Gift";
    scale.property = engine::AnimatedProperty::Scale;
    // Squeezed narrow and tall at 0.15, flattened wide at 0.3, then swollen to 1.3 at the end.
    scale.keys = {{0.0f, {1.0f, 1.0f, 1.0f, 0.0f}},
                  {0.15f, {0.85f, 1.12f, 1.0f, 0.0f}},
                  {0.3f, {1.15f, 0.9f, 1.0f, 0.0f}},
                  {0.55f, {1.3f, 1.3f, 1.0f, 0.0f}}};
    engine::AnimationTrack turn;
    turn.path = "Gift";
    turn.property = engine::AnimatedProperty::Rotation;
    // Swings to 10 either way, then 8, and is upright again when the scale reaches its peak.
    turn.keys = {{0.0f, {0.0f, 0.0f, 0.0f, 0.0f}},
                 {0.1f, {0.0f, 0.0f, 10.0f, 0.0f}},
                 {0.2f, {0.0f, 0.0f, -10.0f, 0.0f}},
                 {0.3f, {0.0f, 0.0f, 8.0f, 0.0f}},
                 {0.4f, {0.0f, 0.0f, -8.0f, 0.0f}},
                 {0.55f, {0.0f, 0.0f, 0.0f, 0.0f}}};
    open->tracks = {scale, turn};
    auto controller = std::make_shared<engine::AnimatorController>();
    controller->name = "Gift";
    // Idle is given no next state. Opening leads on to "gift-opened", which names itself as its
    // next, so the chain ends there.
    controller->AddState("gift-idle", nullptr);
    controller->AddState(GiftElement::OPEN_STATE, open).next = "gift-opened";
    controller->AddState("gift-opened", nullptr).next = "gift-opened";
    return controller;
}

// The wrapped box is a sibling of "Content", not its parent, so the opening animation shakes and
// scales the wrapping without moving the prize.
engine::Ref<engine::SceneObject> GiftTemplate(engine::World& world, const Art& art) {
    engine::SceneObject& box = world.CreateTemplate("Gift");
    auto& rect = box.AddComponent<engine::RectTransform>();
    rect.sizeDelta = {BOX, BOX};
    GiftElement& element = box.AddComponent<GiftElement>();
    // The tap area is the whole cell; the art sits on it.
    engine::ui::Image& hit = Picture(rect, art.Sprite("UI/panel"), glm::vec4(1.0f, 1.0f, 1.0f, 0.16f));
    ButtonOn(hit);

    // Everything the box can reveal hangs under this one object, so a single reference covers it
    // all.
    engine::RectTransform& content = Stretch(box, "Content");
    element.content = engine::Ref<engine::SceneObject>(content.gameObject());
    engine::RectTransform& glow =
        Place(content.gameObject(), "DiamondFeatureWraper", {0.5f, 0.5f}, {0.0f, 20.0f}, {230.0f, 230.0f});
    Decor(glow, art.Sprite("UI/star"), glm::vec4(0.55f, 0.85f, 1.0f, 0.55f));
    element.diamondFeatureWraper = engine::Ref<engine::SceneObject>(glow.gameObject());
    engine::RectTransform& gold =
        Place(content.gameObject(), "SpecialFeatureWraper", {0.5f, 0.5f}, {0.0f, 20.0f}, {250.0f, 250.0f});
    Decor(gold, art.Sprite("UI/star"), glm::vec4(1.0f, 0.8f, 0.2f, 0.8f));
    element.specialFeatureWraper = engine::Ref<engine::SceneObject>(gold.gameObject());
    // Starts without a sprite, as does the special picture below; the template itself holds no
    // particular prize.
    element.image = engine::Ref<engine::ui::Image>(
        Decor(Place(content.gameObject(), "Image", {0.5f, 0.5f}, {0.0f, 24.0f}, {150.0f, 150.0f}), nullptr));
    engine::RectTransform& special = Place(content.gameObject(), "GoSpecial", {0.5f, 0.5f}, {0.0f, 24.0f}, {170.0f, 170.0f});
    element.goSpecial = engine::Ref<engine::SceneObject>(special.gameObject());
    element.iSpecial = engine::Ref<engine::ui::Image>(Decor(Stretch(special.gameObject(), "ISpecial"), nullptr));
    element.number = engine::Ref<engine::Text>(
        Outlined(Label(Place(content.gameObject(), "Number", {0.5f, 0.0f}, {0.0f, 34.0f}, {240.0f, 54.0f}), 40), 2.0f));

    element.gift = engine::Ref<engine::ui::Image>(
        Decor(Place(box, "Gift", {0.5f, 0.5f}, {0.0f, 0.0f}, {210.0f, 210.0f}), art.Sprite("UI/gift_closed")));
    auto& animator = box.AddComponent<engine::Animator>();
    animator.SetRuntimeAnimatorController(GiftAnimations());
    return engine::Ref<engine::SceneObject>(box);
}

// The screen is a child of the panel, separate from the in-game indicator, so either can be hidden
// without the other.
void BuildGiftScreen(UIKeys& keys, engine::SceneObject& panel, const Art& art) {
    engine::RectTransform& screenRect = Stretch(panel, "UIBuyGift");
    engine::SceneObject& screen = screenRect.gameObject();
    keys.uiBuyGift = engine::Ref<engine::SceneObject>(screen);
    Backdrop(screen, glm::vec4(0.03f, 0.02f, 0.08f, 0.9f));
    Ribbon(screen, art, "Open a gift", {0.0f, -200.0f});

    engine::RectTransform& specialRect = Place(screen, "Special", {0.5f, 1.0f}, {0.0f, -400.0f}, {220.0f, 220.0f});
    Decor(Stretch(specialRect.gameObject(), "Glow"), art.Sprite("UI/star"), glm::vec4(1.0f, 0.8f, 0.2f, 0.7f));
    keys.uiSpecialGift = engine::Ref<engine::ui::Image>(
        Decor(Place(specialRect.gameObject(), "UISpecialGift", {0.5f, 0.5f}, {0.0f, 0.0f}, {170.0f, 170.0f}), nullptr));
    Outlined(Translated(Place(specialRect.gameObject(), "Label", {0.5f, 0.0f}, {0.0f, -20.0f}, {300.0f, 56.0f}),
                        "Special", 44, GOLD, true));

    // 900 a side is exactly three default cells of 300, room for nine boxes.
    engine::RectTransform& grid = Place(screen, "UIBuyGiftGift", {0.5f, 0.5f}, {0.0f, -40.0f}, {900.0f, 900.0f});
    grid.gameObject().AddComponent<GiftGrid>();
    keys.uiBuyGiftGift = engine::Ref<engine::SceneObject>(grid.gameObject());
    // Made in the world and not under the grid, so Arrange never counts the template as a box.
    keys.pfGift = GiftTemplate(panel.world(), art);

    engine::RectTransform& backing =
        Place(screen, "UIBuyGiftKeysBackground", {0.5f, 0.0f}, {0.0f, 250.0f}, {560.0f, 150.0f});
    Frame(backing, art.Sprite("UI/panel"), glm::vec4(0.12f, 0.10f, 0.20f, 0.9f));
    keys.uiBuyGiftKeysBackground = engine::Ref<engine::SceneObject>(backing.gameObject());
    Outlined(Translated(Place(backing.gameObject(), "Label", {0.0f, 0.5f}, {110.0f, 0.0f}, {180.0f, 60.0f}), "Keys",
                        44, WHITE, true));
    keys.uiBuyGiftKeys = engine::Ref<engine::SceneObject>(
        BuildKeysIndicator(backing.gameObject(), art, "UIBuyGiftKeys", {0.5f, 0.5f}, {80.0f, 0.0f}, 96.0f));

    // Covers about the same strip as the keys backing above, so showing both at once would overlap
    // them.
    keys.uiBuyGifSeeAds = engine::Ref<engine::Button>(LabelButton(screen, art, "UIBuyGifSeeAds", {0.5f, 0.0f},
                                                                  {0.0f, 290.0f}, {620.0f, 170.0f},
                                                                  "UI/button_green", "+3 keys", "UI/key"));
    engine::RectTransform& noThanks = Place(screen, "UIBuyGiftNoThanks", {0.5f, 0.0f}, {0.0f, 130.0f}, {440.0f, 90.0f});
    // The button needs an image to sit on; this one is fully transparent, so only the label shows
    // while the whole rect is the button.
    ButtonOn(Picture(noThanks, nullptr, glm::vec4(0.0f)));
    Translated(Place(noThanks.gameObject(), "Label", {0.5f, 0.5f}, {0.0f, 0.0f}, {440.0f, 80.0f}), "No thanks", 46,
               glm::vec4(1.0f, 1.0f, 1.0f, 0.85f));
    // The dereference relies on ButtonOn having added the Button to this same object.
    keys.uiBuyGiftNoThanks = engine::Ref<engine::Button>(*noThanks.gameObject().GetComponent<engine::Button>());
}

}  // namespace

// The component has to exist before BuildGiftScreen runs, because that call writes its references
// into it.
UIKeys& BuildUIKeys(engine::SceneObject& parent) {
    engine::Resources* resources = SceneResources(parent);
    const Art art(resources);
    engine::SceneObject& panel = ScreenRoot(parent, "UIKeys", GIFT_SORTING_ORDER);
    UIKeys& keys = panel.AddComponent<UIKeys>();
    keys.keyDataManger = engine::Ref<UIKeysDataManager>(panel.AddComponent<UIKeysDataManager>());
    // Below the coin counter at the top right, clear of the match's round
    // pips and race gauge.
    engine::SceneObject& inGame = BuildKeysIndicator(panel, art, "UIInGameKeys", {1.0f, 1.0f}, {-165.0f, -300.0f});
    // Faded out while a screen it would cover is up.
    auto& fade = inGame.AddComponent<engine::CanvasGroup>();
    // The indicator only displays a count, so it takes no taps and lets them through at any fade.
    fade.interactable = false;
    fade.blocksRaycasts = false;
    keys.uiInGameKeys = engine::Ref<engine::SceneObject>(inGame);
    BuildGiftScreen(keys, panel, art);
    if (resources) {
        GiftTable table = GiftTable::Load(*resources);
        keys.gifts = std::move(table.gifts);
        keys.specialGift = std::move(table.specialGift);
    } else {
        engine::Log::Warning("Gift screen: no resource folders; the gift boxes stay empty");
    }
    return keys;
}

}  // namespace Pendra
