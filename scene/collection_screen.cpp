/*
 * Builds the card collection in code: a board with its own camera and light, a card template, and
 * a canvas with title, balance and buttons. BuildCollectionScreen creates the components first and
 * fills in their references as the objects they point to come into being. The small helpers work
 * in layers: Place makes a rectangle, and Image, Label or Translated put content on it, so calls
 * nest inside each other. The work here is construction and wiring; no button gets a click
 * listener.
 */
#include "scene/collection_screen.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/light.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/ui.h"
#include "presentation/trap_tile.h"
#include "progression/inventory.h"
#include "progression/inventory_controller.h"
#include "progression/inventory_data_manager.h"
#include "progression/menu_inventory.h"
#include "progression/trap_inventory.h"
#include "scene/screen_parts.h"
#include "services/translated_text.h"

namespace Pendra {

namespace {

using glm::vec2;
using glm::vec4;

const vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 SHADOW{0.0f, 0.0f, 0.0f, 0.6f};
const vec4 GOLD{1.0f, 0.84f, 0.25f, 1.0f};
const vec4 BACKGROUND{0.13f, 0.1f, 0.2f, 1.0f};
// The tile of a card: a little larger than a board's, for a picture to look at.
const TrapTile::Look CARD_LOOK{{1.2f, 1.5f}, nullptr, 35.0f};
// How far a standing card leans back, in degrees.
constexpr float CARD_LEAN = 30.0f;
// Under the screen's own canvas, so the buttons stay over the nameplates.
constexpr int NAMEPLATE_SORTING_ORDER = CollectionLayout::SORTING_ORDER - 1;
const vec4 NAMEPLATE_COLOR{0.08f, 0.06f, 0.14f, 0.9f};

// A missing picture comes back as null and building goes on, so callers have to accept a null
// sprite. With no resources at all the result is null without a log entry, which spares one
// message per picture.
engine::SpritePtr Picture(engine::Resources* resources, const std::string& path) {
    if (!resources) return nullptr;
    engine::SpritePtr sprite = resources->Load<engine::Sprite>(path);
    if (!sprite) engine::Log::Error("Collection screen: no picture " + path + "; drawn as a plain shape");
    return sprite;
}

// A picture carrier of a cover: never drawn, only read by the card.
void Carrier(engine::SceneObject& cover, const char* name, engine::SpritePtr sprite) {
    engine::SceneObject& holder = cover.CreateChild(name);
    auto& renderer = holder.AddComponent<engine::SpriteRenderer>();
    renderer.sprite = std::move(sprite);
    renderer.SetEnabled(false);
}

// The child names come from TrapInventory's constants, so the card and this builder agree on them.
// The second carrier is added only for kinds that hide their face, and the cover starts inactive.
engine::Ref<engine::SceneObject> Cover(engine::SceneObject& card, engine::Resources* resources, const char* name,
                                       const std::string& back, bool hidden) {
    engine::SceneObject& cover = card.CreateChild(name);
    Carrier(cover, TrapInventory::BACK_NAME, Picture(resources, back));
    if (hidden) Carrier(cover, TrapInventory::HIDDEN_NAME, Picture(resources, "UI/card_back"));
    cover.SetActive(false);
    return engine::Ref<engine::SceneObject>(cover);
}

// Both anchors sit on one point, so the size stays fixed whatever the parent's size, and position
// is the offset from that point. The back button, anchored top left at (100, -120) with size 140,
// covers 30 to 170 from the left edge when its pivot is centred.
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

engine::ui::Image& Image(engine::RectTransform& rect, engine::SpritePtr sprite, bool taps) {
    auto& image = rect.gameObject().AddComponent<engine::ui::Image>();
    // Read before the sprite is moved away on the next line. A picture with a border is drawn
    // sliced, so its corners keep their shape when the rectangle stretches.
    const bool sliced = sprite && sprite->border != vec4(0.0f);
    image.sprite = std::move(sprite);
    image.type = sliced ? engine::ui::Image::Type::Sliced : engine::ui::Image::Type::Simple;
    image.raycastTarget = taps;
    // Icons keep their proportions inside the rectangle. Button backgrounds and sliced panels fill
    // it completely, so what is drawn matches the area that takes taps.
    image.preserveAspect = !taps && !sliced;
    return image;
}

// Text too long for its rectangle shrinks to as little as half the size, 64 down to 32 for
// instance, which leaves room for longer translations. It takes no taps, so a press on a caption
// reaches the button beneath.
engine::Text& Label(engine::RectTransform& rect, const std::string& text, int fontSize, vec4 color = WHITE) {
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = engine::TextAlign::MiddleCenter;
    label.raycastTarget = false;
    label.resizeTextForBestFit = true;
    label.resizeTextMaxSize = fontSize;
    label.resizeTextMinSize = fontSize / 2;
    auto& outline = rect.gameObject().AddComponent<engine::ui::Outline>();
    outline.effectColor = SHADOW;
    outline.effectDistance = {2.0f, -2.0f};
    return label;
}

// The key doubles as the first text, so the label is not blank before a translation is applied.
engine::Text& Translated(engine::RectTransform& rect, const std::string& key, int fontSize, bool upperCase = false) {
    engine::Text& text = Label(rect, key, fontSize);
    auto& translated = rect.gameObject().AddComponent<GameUtils::TranslatedText>();
    translated.key = key;
    translated.upperCase = upperCase;
    return text;
}

// The button shares the image's object, so the image has to be built with taps on for presses to
// arrive.
engine::Button& ButtonOn(engine::ui::Image& background) {
    auto& button = background.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = engine::Ref<engine::Graphic>(background);
    return button;
}

// A wide button: an icon on its left, a translated label, and a second line when given.
engine::Button& WideButton(engine::SceneObject& parent, engine::Resources* resources, const std::string& name,
                           vec2 position, const std::string& background, const std::string& icon,
                           const std::string& key, const std::string& detail) {
    // Measured from the left edge, the icon covers 40 to 150 and the text 155 to 425, inside the
    // width of 440. Changing the width means moving these offsets as well.
    constexpr vec2 SIZE{440.0f, 190.0f};
    engine::RectTransform& rect = Place(parent, name, {0.5f, 0.0f}, position, SIZE);
    engine::Button& button = ButtonOn(Image(rect, Picture(resources, background), true));
    Image(Place(rect.gameObject(), "Icon", {0.0f, 0.5f}, {95.0f, 8.0f}, {110.0f, 110.0f}),
          Picture(resources, icon), false);
    const bool twoLines = !detail.empty();
    // A second line lifts the label from 8 to 36 above the middle, making room for the detail
    // centred at -34.
    Translated(Place(rect.gameObject(), "Label", {0.0f, 0.5f}, {290.0f, twoLines ? 36.0f : 8.0f}, {270.0f, 80.0f}),
               key, 64, true);
    if (twoLines) Label(Place(rect.gameObject(), "Detail", {0.0f, 0.5f}, {290.0f, -34.0f}, {270.0f, 64.0f}), detail, 54, GOLD);
    return button;
}

// Fills in the button, text and notice references of the menu as it creates them, so the menu has
// to exist before this is called.
void BuildCanvas(engine::SceneObject& root, engine::Resources* resources, MenuInventory& menu) {
    engine::SceneObject& screen = root.CreateChild("UI");
    screen.AddComponent<engine::Canvas>().sortingOrder = CollectionLayout::SORTING_ORDER;
    auto& rect = screen.AddComponent<engine::RectTransform>();
    // Anchors on opposite corners with no extra size make the rectangle fill its parent, and the
    // pieces below are anchored to its edges.
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};

    engine::RectTransform& ribbon = Place(screen, "Title", {0.5f, 1.0f}, {40.0f, -120.0f}, {700.0f, 160.0f});
    Image(ribbon, Picture(resources, "UI/ribbon"), false);
    Translated(Place(ribbon.gameObject(), "Text", {0.5f, 0.5f}, {0.0f, 14.0f},
                     ScreenParts::RibbonTitleSize(ribbon.sizeDelta)),
               "Collection", 76, true);

    engine::RectTransform& back = Place(screen, "BBack", {0.0f, 1.0f}, {100.0f, -120.0f}, {140.0f, 140.0f});
    engine::Button& bBack = ButtonOn(Image(back, Picture(resources, "UI/button_round_red"), true));
    Image(Place(back.gameObject(), "Icon", {0.5f, 0.5f}, {0.0f, 4.0f}, {84.0f, 84.0f}),
          Picture(resources, "UI/icon_back"), false);
    menu.bBack = engine::Ref<engine::Button>(bBack);

    engine::RectTransform& coins = Place(screen, "Coins", {0.5f, 0.0f}, {-40.0f, 320.0f}, {260.0f, 90.0f});
    Image(Place(coins.gameObject(), "Icon", {0.0f, 0.5f}, {40.0f, 0.0f}, {76.0f, 76.0f}), Picture(resources, "UI/coin"),
          false);
    engine::Text& balance = Label(Place(coins.gameObject(), "TCoins", {0.0f, 0.5f}, {160.0f, 0.0f}, {160.0f, 80.0f}),
                                  "0", 60, GOLD);
    menu.tCoins = engine::Ref<engine::Text>(balance);

    // Centred at -250 and 250 with a width of 440, the two wide buttons leave a gap of 60 between
    // them. The price shown comes from the Inventory constant, so the label follows a change of
    // it.
    menu.bBuy = engine::Ref<engine::Button>(WideButton(screen, resources, "BBuy", {-250.0f, 150.0f},
                                                       "UI/button_green", "UI/coin_stack", "Buy",
                                                       std::to_string(Inventory::SKIN_PRICE)));
    // Over the buttons, shown when BUY is pressed short of coins.
    engine::RectTransform& notEnough = Place(screen, "TNotEnough", {0.5f, 0.0f}, {0.0f, 420.0f}, {900.0f, 90.0f});
    Image(notEnough, Picture(resources, "UI/panel"), false).color = NAMEPLATE_COLOR;
    engine::Text& notEnoughText =
        Translated(Place(notEnough.gameObject(), "Text", {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 70.0f}),
                   MenuInventory::NOT_ENOUGH_KEY, 54);
    notEnoughText.color = GOLD;
    // One group on the parent covers panel and text, so a single alpha fades the whole notice.
    menu.notEnough = engine::Ref<engine::CanvasGroup>(notEnough.gameObject().AddComponent<engine::CanvasGroup>());
    notEnough.gameObject().SetActive(false);
    // The empty detail gives the one-line form, with the label near the middle.
    menu.bWatchAds = engine::Ref<engine::Button>(
        WideButton(screen, resources, "BWatchAds", {250.0f, 150.0f}, "UI/button_blue", "UI/icon_ad", "Watch ad", ""));
}

// The nameplate at the front edge of a card's place: a strip of the kind's
// colour with the name over the kind's word. It keeps its size on screen.
void BuildNameplate(engine::SceneObject& card, engine::Resources* resources, engine::Camera* eye,
                    TrapInventory& trap, float cardHeight) {
    // Attached to the card and not to its pivot, so the nameplate stays put while the card turns.
    engine::SceneObject& anchor = card.CreateChild("Nameplate");
    // Half a card's height towards the viewer plus a small margin: a height of 1.5 gives z =
    // -0.83.
    anchor.transform().SetLocalPosition({0.0f, 0.0f, -cardHeight * 0.5f - 0.08f});
    auto& canvas = anchor.AddComponent<engine::Canvas>();
    canvas.renderMode = engine::Canvas::RenderMode::WorldAnchored;
    canvas.sortingOrder = NAMEPLATE_SORTING_ORDER;
    if (eye) canvas.worldCamera = engine::Ref<engine::Camera>(*eye);
    engine::RectTransform& strip = Place(anchor, "Strip", {0.5f, 0.5f}, {0.0f, 0.0f}, {170.0f, 66.0f});
    // With the pivot at its top centre the strip hangs below the anchor point. The position is set
    // again afterwards because Place set it for the earlier pivot.
    strip.pivot = {0.5f, 1.0f};
    strip.SetAnchoredPosition({0.0f, 0.0f});
    Image(strip, Picture(resources, "UI/panel"), false).color = NAMEPLATE_COLOR;
    trap.nameplate = engine::Ref<engine::SceneObject>(anchor);
    trap.cardHeight = cardHeight;
    trap.tName = engine::Ref<engine::Text>(
        Label(Place(strip.gameObject(), "TName", {0.5f, 1.0f}, {0.0f, -21.0f}, {160.0f, 36.0f}), "", 32));
    trap.tKind = engine::Ref<engine::Text>(
        Translated(Place(strip.gameObject(), "TKind", {0.5f, 0.0f}, {0.0f, 16.0f}, {160.0f, 26.0f}), "Normal", 24));
}

}  // namespace

// Starts from a board tile and turns it into a collection card: the parts a card does not need are
// removed or switched off, and the tile's pivot is kept for TrapInventory to turn. The eye may be
// null, in which case the nameplate's canvas gets no camera.
engine::Ref<engine::SceneObject> BuildCardTemplate(engine::World& world, engine::Resources* resources,
                                                   engine::Camera* eye) {
    engine::SceneObject& card = world.CreateTemplate("CardHolder");
    Trap& tile = TrapTile::Build(card, CARD_LOOK);
    // The tile comes with a board's trap; a card is the collection's own kind.
    const engine::Ref<engine::SceneObject> pivot = tile.pivot;
    // The pivot is copied out beforehand because tile is a dangling reference after this line.
    // Destroying it at once means the card does not carry it alongside the TrapInventory added
    // below.
    world.DestroyImmediate(&tile);
    // A card has no hole under it: a locked card lies face down on the table.
    for (const char* part : {TrapTile::RIM_NAME, TrapTile::HOLE_NAME}) {
        // Parts are found by name and switched off, and one that the tile lacks is skipped.
        if (engine::SceneObject* piece = card.FindDescendant(part)) piece->SetActive(false);
    }
    // No trapdoor either: the card alone turns about its foot, so a locked
    // card is one card lying face down and a standing one rises from where
    // it lay, its foot at the back of its place.
    const float height = TrapTile::CardHeight(CARD_LOOK.size);
    if (pivot) {
        if (engine::SceneObject* model = pivot->FindDescendant(Trap::MODEL_NAME)) {
            if (auto* filter = model->GetComponent<engine::MeshFilter>()) filter->mesh = TrapTile::CardMesh(CARD_LOOK.size);
        }
        // The pivot goes to the back edge, so the card swings about its foot: a height of 1.5 puts
        // it at z = 0.75. The 0.03 lifts it just off the table surface.
        pivot->transform().SetLocalPosition({0.0f, 0.03f, height * 0.5f});
        pivot->transform().SetLocalEulerAngles({CARD_LEAN, 0.0f, 0.0f});
    }
    auto& trap = card.AddComponent<TrapInventory>();
    trap.pivot = pivot;
    // Every kind shows the card back on its trapdoor; the rarer kinds hide their face behind it too.
    trap.lockedNormal = Cover(card, resources, "LockedNormal", "UI/card_back", false);
    trap.lockedSpecial = Cover(card, resources, "LockedSpecial", "UI/card_back", true);
    trap.lockedDaily = Cover(card, resources, "LockedDaily", "UI/card_back", true);
    trap.lockedTournament = Cover(card, resources, "LockedTournament", "UI/card_back", true);

    // A star glowing behind a freshly won card.
    engine::SceneObject& fx = (pivot ? *pivot : card).CreateChild("FxUnlocked");
    // Measured from the pivot when there is one, so the star rises and tilts with the card; for a
    // height of 1.5 it sits 0.9 up and 0.2 behind.
    fx.transform().SetLocalPosition({0.0f, height * 0.6f, 0.2f});
    fx.transform().SetLocalScale(glm::vec3(1.3f));
    auto& star = fx.AddComponent<engine::SpriteRenderer>();
    star.sprite = Picture(resources, "UI/star");
    star.color = {1.0f, 0.9f, 0.4f, 0.9f};
    // Inactive in the template, so copies start without the glow.
    fx.SetActive(false);
    trap.fxUnlocked = engine::Ref<engine::SceneObject>(fx);
    BuildNameplate(card, resources, eye, trap, height);
    return engine::Ref<engine::SceneObject>(card);
}

// The order matters in two places: the camera is made before the card template, which hands it to
// the nameplates, and the menu component before BuildCanvas, which writes into it. The returned
// reference belongs to a component on root and lasts as long as that does.
Inventory& BuildCollectionScreen(engine::SceneObject& root, engine::Resources* resources) {
    auto& cards = root.AddComponent<InventoryDataManager>();
    auto& inventory = root.AddComponent<Inventory>();
    auto& controller = root.AddComponent<InventoryController>();
    auto& menu = root.AddComponent<MenuInventory>();

    engine::SceneObject& board = root.CreateChild("Board");
    board.transform().SetPosition(CollectionLayout::BOARD_POSITION);

    engine::SceneObject& eye = root.CreateChild("CollectionCamera");
    // Placed relative to the board, so moving BOARD_POSITION takes the view along and the framing
    // stays the same.
    eye.transform().SetPosition(CollectionLayout::BOARD_POSITION + CollectionLayout::CAMERA_OFFSET);
    eye.transform().SetEulerAngles(CollectionLayout::CAMERA_ANGLES);
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.fieldOfView = CollectionLayout::FIELD_OF_VIEW;
    camera.nearClipPlane = 0.1f;
    camera.farClipPlane = 60.0f;
    camera.backgroundColor = BACKGROUND;
    // Drawn over the hall's camera while the collection is open.
    camera.depth = 10.0f;

    engine::SceneObject& light = root.CreateChild("CollectionLight");
    light.transform().SetEulerAngles({55.0f, -20.0f, 0.0f});
    // A directional light shines the same everywhere, so its angles are set and its position is
    // not.
    light.AddComponent<engine::Light>().type = engine::LightType::Directional;

    inventory.lines = CollectionLayout::ROWS;
    // Only the depth between rows is set here; the other parts of elementSize keep the values
    // Inventory gives them.
    inventory.elementSize.z = CollectionLayout::ROW_SPACING;
    inventory.board = engine::Ref<engine::SceneObject>(board);
    inventory.pfCardHolder = BuildCardTemplate(root.world(), resources, &camera);
    inventory.inventoryController = engine::Ref<InventoryController>(controller);
    inventory.inventoryDataManager = engine::Ref<InventoryDataManager>(cards);
    // Inventory and controller point at each other, so both components have to exist before either
    // link is made.
    controller.inventory = engine::Ref<Inventory>(inventory);
    BuildCanvas(root, resources, menu);
    return inventory;
}

}  // namespace Pendra
