/*
 * Builds the daily popup's object tree in code and hands its parts to the DailyPopup component as
 * refs. BuildDailyPopup finds the scene's resources and passes them to BuildDailyPopupScreen,
 * which makes the canvas, backing, panel and button and stores a separate slot template in the
 * popup. The helpers work in a chain: Place makes a positioned child, and Image or Translated then
 * puts a graphic on the rect it returns. Missing pictures never stop the build, as a null sprite
 * still gives a coloured shape.
 */
#include "scene/daily_popup_screen.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/ui/ui.h"
#include "progression/daily_popup.h"
#include "progression/daily_popup_character.h"
#include "progression/daily_popup_data_manager.h"
#include "scene/screen_builders.h"
#include "scene/screen_parts.h"
#include "scene/ui_match.h"
#include "services/translated_text.h"

namespace Pendra {

namespace {

using glm::vec2;
using glm::vec4;

const vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 SHADOW{0.0f, 0.0f, 0.0f, 0.6f};
const vec4 DIM{0.03f, 0.02f, 0.08f, 0.78f};
const vec4 INK{0.16f, 0.13f, 0.22f, 1.0f};
const vec4 SLOT_COLOR{0.98f, 0.93f, 0.8f, 1.0f};
const vec4 LABEL_BACK{0.35f, 0.55f, 0.95f, 1.0f};
// Above the home screen and the gift screen's keys.
constexpr int SORTING_ORDER = 150;
// The slot root and its card share this size. The popup's slotSpacing has to stay larger on both
// axes, or neighbouring cards overlap.
constexpr vec2 SLOT_SIZE{210.0f, 300.0f};

// Null resources give null quietly, while a path that fails to load is also logged. Callers pass
// the result straight to Image, which accepts null.
engine::SpritePtr Picture(engine::Resources* resources, const std::string& path) {
    if (!resources) return nullptr;
    engine::SpritePtr sprite = resources->Load<engine::Sprite>(path);
    if (!sprite) engine::Log::Error("Daily popup: no picture " + path + "; drawn as a plain shape");
    return sprite;
}

// Both anchors sit on one point of the parent, so `size` is the rect's real size and `position`
// its offset from that point. To stretch a rect, the caller moves the anchors apart afterwards, as
// the backing does.
engine::RectTransform& Place(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 position,
                             vec2 size) {
    engine::SceneObject& child = parent.CreateChild(name);
    auto& rect = child.AddComponent<engine::RectTransform>();
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
}

engine::ui::Image& Image(engine::RectTransform& rect, engine::SpritePtr sprite, bool taps, vec4 color = WHITE) {
    auto& image = rect.gameObject().AddComponent<engine::ui::Image>();
    // Read before the sprite is moved from below, since `sprite` is empty after that. A picture
    // with any nonzero border is stretched in slices to fill the rect; a plain one, or none, keeps
    // its proportions.
    const bool sliced = sprite && sprite->border != vec4(0.0f);
    image.sprite = std::move(sprite);
    image.type = sliced ? engine::ui::Image::Type::Sliced : engine::ui::Image::Type::Simple;
    image.raycastTarget = taps;
    image.preserveAspect = !sliced;
    image.color = color;
    return image;
}

engine::Text& Translated(engine::RectTransform& rect, const std::string& key, int fontSize, bool upperCase,
                         vec4 color = WHITE) {
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = key;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = engine::TextAlign::MiddleCenter;
    // Taps pass through the label, so on the thanks button they land on the image that the button
    // targets.
    label.raycastTarget = false;
    label.resizeTextForBestFit = true;
    label.resizeTextMaxSize = fontSize;
    // Long translations shrink to half the asked size at most: 40 may go down to 20, and 70 down
    // to 35.
    label.resizeTextMinSize = fontSize / 2;
    auto& translated = rect.gameObject().AddComponent<GameUtils::TranslatedText>();
    translated.key = key;
    translated.upperCase = upperCase;
    return label;
}

void Outline(engine::Text& text) {
    auto& outline = text.gameObject().AddComponent<engine::ui::Outline>();
    outline.effectColor = SHADOW;
    outline.effectDistance = {2.0f, -2.0f};
}

}  // namespace

// Makes the slot as a world template rather than a child of the popup, and returns a ref that the
// popup keeps in pfCharacter. The picture and the day label are handed to DailyPopupCharacter, so
// code that fills a slot need not search for children by name.
engine::Ref<engine::SceneObject> BuildDailySlotTemplate(engine::World& world, engine::Resources* resources) {
    engine::SceneObject& slot = world.CreateTemplate("DailySlot");
    auto& rect = slot.AddComponent<engine::RectTransform>();
    rect.sizeDelta = SLOT_SIZE;
    auto& character = slot.AddComponent<DailyPopupCharacter>();
    Image(Place(slot, "Card", {0.5f, 0.5f}, {0.0f, 0.0f}, SLOT_SIZE), Picture(resources, "UI/panel"), false,
          SLOT_COLOR);
    // Starts without a sprite. As a null sprite counts as unsliced, preserveAspect is on, and a
    // day's picture set here later keeps its proportions inside the 180 square.
    engine::ui::Image& image =
        Image(Place(slot, "Image", {0.5f, 0.5f}, {0.0f, 30.0f}, {180.0f, 180.0f}), nullptr, false);
    engine::RectTransform& labelBack = Place(slot, "DayBack", {0.5f, 0.0f}, {0.0f, 42.0f}, {190.0f, 64.0f});
    Image(labelBack, Picture(resources, "UI/button_blue"), false, LABEL_BACK);
    engine::Text& dayText = Translated(Place(labelBack.gameObject(), "DayText", {0.5f, 0.5f}, {0.0f, 4.0f},
                                             {170.0f, 52.0f}),
                                       DailyPopupCharacter::DAY_KEY, 40, false);
    // Replaces the raw key that Translated put in the text; the TranslatedText component still
    // holds DAY_KEY.
    dayText.text = "Day";
    character.image = engine::Ref<engine::ui::Image>(image);
    character.dayText = engine::Ref<engine::Text>(dayText);
    return engine::Ref<engine::SceneObject>(slot);
}

DailyPopup& BuildDailyPopupScreen(engine::SceneObject& parent, engine::Resources* resources) {
    engine::SceneObject& screen = parent.CreateChild(DailyPopup::SCREEN_NAME);
    screen.AddComponent<engine::Canvas>().sortingOrder = SORTING_ORDER;
    auto& screenRect = screen.AddComponent<engine::RectTransform>();
    screenRect.anchorMin = {0.0f, 0.0f};
    screenRect.anchorMax = {1.0f, 1.0f};
    screenRect.sizeDelta = {0.0f, 0.0f};
    // The data manager and the popup share the screen object. The popup's fields are filled
    // further down, which is why BuildGameScene keeps the parent root inactive until the building
    // is done.
    auto& days = screen.AddComponent<DailyPopupDataManager>();
    auto& popup = screen.AddComponent<DailyPopup>();

    // The dark backing keeps taps off the home screen behind.
    engine::RectTransform& backing = Place(screen, "Backing", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    backing.anchorMin = {0.0f, 0.0f};
    backing.anchorMax = {1.0f, 1.0f};
    // With no sprite the image would keep its aspect, so that is switched off to let the colour
    // cover the whole stretched rect.
    Image(backing, nullptr, true, DIM).preserveAspect = false;

    engine::RectTransform& panel = Place(screen, "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {1000.0f, 1160.0f});
    Image(panel, Picture(resources, "UI/panel"), false);
    engine::RectTransform& ribbon =
        Place(panel.gameObject(), "Title", {0.5f, 1.0f}, {0.0f, 10.0f}, {860.0f, 170.0f});
    Image(ribbon, Picture(resources, "UI/ribbon"), false);
    Outline(Translated(Place(ribbon.gameObject(), "Text", {0.5f, 0.5f}, {0.0f, 14.0f},
                             ScreenParts::RibbonTitleSize(ribbon.sizeDelta)),
                       "Daily character", 70, true));

    engine::RectTransform& container =
        Place(panel.gameObject(), "Container", {0.5f, 0.5f}, {0.0f, 60.0f}, {940.0f, 680.0f});
    popup.container = engine::Ref<engine::SceneObject>(container.gameObject());
    popup.pfCharacter = BuildDailySlotTemplate(parent.world(), resources);
    // Taken as steps from slot to slot, four 210-wide slots span 3 x 228 + 210 = 894 of the
    // container's 940, and two rows span 330 + 300 = 630 of its 680. Change these together with
    // SLOT_SIZE and the container.
    popup.slotsPerRow = 4;
    popup.slotSpacing = {228.0f, 330.0f};

    engine::RectTransform& thanks =
        Place(panel.gameObject(), "BThanks", {0.5f, 0.0f}, {0.0f, 130.0f}, {460.0f, 170.0f});
    auto& background = Image(thanks, Picture(resources, "UI/button_green"), true);
    auto& button = thanks.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = engine::Ref<engine::Graphic>(background);
    engine::Text& label =
        Translated(Place(thanks.gameObject(), "TThanks", {0.5f, 0.5f}, {0.0f, 8.0f}, {400.0f, 110.0f}), "Thanks!",
                   70, true);
    Outline(label);
    // Between the days and the button: tomorrow brings the next character.
    engine::Text& comeBack = Translated(Place(panel.gameObject(), "TComeBack", {0.5f, 0.5f}, {0.0f, -310.0f},
                                              {900.0f, 70.0f}),
                                        DailyPopup::COME_BACK_KEY, 50, false, INK);
    popup.tComeBack = engine::Ref<engine::Text>(comeBack);
    // Hidden from the start; the popup reaches it through tComeBack when it has to be shown.
    comeBack.gameObject().SetActive(false);
    popup.bThanks = engine::Ref<engine::Button>(button);
    popup.tThanks = engine::Ref<engine::Text>(label);
    popup.dailyPopupDataManager = engine::Ref<DailyPopupDataManager>(days);
    return popup;
}

DailyPopup& BuildDailyPopup(engine::SceneObject& parent) {
    return BuildDailyPopupScreen(parent, SceneResources(parent));
}

}  // namespace Pendra
