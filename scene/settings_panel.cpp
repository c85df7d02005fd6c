/*
 * Assembles the settings panel as a tree of objects under the facade's root and stores references
 * to its buttons, texts and containers in a SettingManager. Local helpers each add one thing (a
 * placed rect, an image, a label, a button, a whole switch) and return it, so the builder can nest
 * them. The SettingManager sits on the root while the visible parts hang under one content object,
 * which can then be hidden without hiding the manager. Opening goes the other way:
 * OpenSettingsPanel finds the live facade and asks its manager to show itself.
 */
#include "scene/settings_panel.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/data/resources.h"
#include "engine/ui/ui.h"
#include "scene/screen_parts.h"
#include "services/pd_manager.h"
#include "services/setting_manager.h"
#include "services/switch_icon.h"
#include "services/translated_text.h"

namespace Pendra::GameUtils {

namespace {

using glm::vec2;
using glm::vec4;

const vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
const vec4 INK{0.16f, 0.13f, 0.22f, 1.0f};
const vec4 SHADOW{0.0f, 0.0f, 0.0f, 0.6f};
const vec4 DIM{0.03f, 0.02f, 0.08f, 0.78f};
constexpr float SWITCH_SIZE = 170.0f;
// Distance between the centres of neighbouring switches: at 170 wide, 210 leaves 40 clear between
// them.
constexpr float SWITCH_GAP = 210.0f;

engine::SpritePtr Picture(engine::Resources* resources, const std::string& path) {
    // Without resources the panel is built of plain shapes, and no warning is logged for each
    // picture.
    if (!resources) return nullptr;
    engine::SpritePtr sprite = resources->Load<engine::Sprite>(path);
    // The panel still works without its art: a plain shape is drawn instead.
    if (!sprite) engine::Log::Warning("Settings panel: no picture " + path + "; drawn as a plain shape");
    return sprite;
}

engine::RectTransform& Place(engine::SceneObject& parent, const std::string& name, vec2 anchor, vec2 position,
                             vec2 size) {
    engine::SceneObject& child = parent.CreateChild(name);
    auto& rect = child.AddComponent<engine::RectTransform>();
    // Both anchors share one point, so sizeDelta is the child's real size and position is counted
    // from that point. Callers that want a stretched child move the anchors apart afterwards.
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
}

engine::ui::Image& Image(engine::RectTransform& rect, engine::SpritePtr sprite, bool taps, vec4 color = WHITE) {
    auto& image = rect.gameObject().AddComponent<engine::ui::Image>();
    // Worked out before the move below empties sprite. A sprite with a border is drawn sliced, so
    // its corners keep their shape when the rect is larger.
    const bool sliced = sprite && sprite->border != vec4(0.0f);
    image.sprite = std::move(sprite);
    image.type = sliced ? engine::ui::Image::Type::Sliced : engine::ui::Image::Type::Simple;
    image.raycastTarget = taps;
    // A sliced picture has to fill its rect and a plain shape has no proportions to keep. The test
    // reads image.sprite because sprite has been moved from.
    image.preserveAspect = image.sprite != nullptr && !sliced;
    image.color = color;
    return image;
}

engine::Text& Label(engine::RectTransform& rect, const std::string& text, int fontSize, vec4 color, bool outline) {
    auto& label = rect.gameObject().AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = engine::TextAlign::MiddleCenter;
    // Taps pass through the text, so a label on a button does not block it.
    label.raycastTarget = false;
    // Long translations shrink to fit, down to half the size: a 44 label may go as low as 22.
    label.resizeTextForBestFit = true;
    label.resizeTextMaxSize = fontSize;
    label.resizeTextMinSize = fontSize / 2;
    if (outline) {
        auto& shade = rect.gameObject().AddComponent<engine::ui::Outline>();
        shade.effectColor = SHADOW;
        shade.effectDistance = {2.0f, -2.0f};
    }
    return label;
}

engine::Text& Translated(engine::RectTransform& rect, const std::string& key, int fontSize, vec4 color, bool outline,
                         bool upperCase = false) {
    // The key doubles as the first text, so the label is not blank before a translation is put in.
    engine::Text& text = Label(rect, key, fontSize, color, outline);
    auto& translated = rect.gameObject().AddComponent<TranslatedText>();
    translated.key = key;
    translated.upperCase = upperCase;
    return text;
}

engine::Button& ButtonOn(engine::ui::Image& background) {
    auto& button = background.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = engine::Ref<engine::Graphic>(background);
    return button;
}

// A round switch with its icon and its name under it; the tint goes on the round.
// A switch named by its icon `icon` + "_on" shows `icon` + "_off" while it is off.
engine::Button& Switch(engine::SceneObject& group, engine::Resources* resources, const std::string& name,
                       float x, const std::string& background, const std::string& icon, const std::string& key) {
    // The round sits 30 above the group's middle to leave room for the name: its bottom edge is at
    // 30 - 85 = -55, and the name runs from -65 to -125 in a group that ends at -150.
    engine::RectTransform& rect = Place(group, name, {0.5f, 0.5f}, {x, 30.0f}, {SWITCH_SIZE, SWITCH_SIZE});
    engine::Button& button = ButtonOn(Image(rect, Picture(resources, background), true));
    // An empty icon means the background is itself the picture, as with the flag; such a switch
    // gets no SwitchIcon.
    if (!icon.empty()) {
        engine::SpritePtr on = Picture(resources, icon + "_on");
        engine::ui::Image& picture =
            Image(Place(rect.gameObject(), "Icon", {0.5f, 0.5f}, {0.0f, 4.0f}, {104.0f, 104.0f}), on, false);
        auto& look = rect.gameObject().AddComponent<SwitchIcon>();
        look.icon = engine::Ref<engine::ui::Image>(picture);
        // Moved only now, after the picture above has taken its own copy of the pointer.
        look.spriteOn = std::move(on);
        look.spriteOff = Picture(resources, icon + "_off");
    }
    Translated(Place(rect.gameObject(), "Label", {0.5f, 0.0f}, {0.0f, -40.0f}, {200.0f, 60.0f}), key, 44, INK, false);
    return button;
}

}  // namespace

SettingManager& BuildSettingsPanel(engine::SceneObject& facadeRoot, engine::Resources* resources) {
    auto& settings = facadeRoot.AddComponent<SettingManager>();
    engine::RectTransform& content = Place(facadeRoot, "Settings", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Anchors at opposite corners with a zero sizeDelta make the content fill its parent, whatever
    // size that has.
    content.anchorMin = {0.0f, 0.0f};
    content.anchorMax = {1.0f, 1.0f};
    settings.content = engine::Ref<engine::SceneObject>(content.gameObject());

    // Created before the panel so that it lies behind it and gets just the taps that miss the
    // panel.
    engine::RectTransform& backing = Place(content.gameObject(), "BCloseBlackBG", {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    backing.anchorMin = {0.0f, 0.0f};
    backing.anchorMax = {1.0f, 1.0f};
    engine::Button& closeBackground = ButtonOn(Image(backing, nullptr, true, DIM));
    // No transition, so the dimming keeps its shade while it is pointed at or pressed.
    closeBackground.transition = engine::Button::Transition::None;
    settings.bCloseBlackBG = engine::Ref<engine::Button>(closeBackground);

    engine::RectTransform& panel = Place(content.gameObject(), "Panel", {0.5f, 0.5f}, {0.0f, 0.0f}, {940.0f, 1000.0f});
    // The panel itself takes taps, so a tap on it does not close it.
    Image(panel, Picture(resources, "UI/panel"), true);
    engine::RectTransform& ribbon = Place(panel.gameObject(), "Title", {0.5f, 1.0f}, {0.0f, 10.0f}, {760.0f, 170.0f});
    Image(ribbon, Picture(resources, "UI/ribbon"), false);
    Translated(Place(ribbon.gameObject(), "Text", {0.5f, 0.5f}, {0.0f, 14.0f},
                     ScreenParts::RibbonTitleSize(ribbon.sizeDelta)),
               "Settings", 72, WHITE,
               true, true);

    engine::RectTransform& close = Place(panel.gameObject(), "BClose", {1.0f, 1.0f}, {-30.0f, -30.0f}, {130.0f, 130.0f});
    settings.bClose = engine::Ref<engine::Button>(ButtonOn(Image(close, Picture(resources, "UI/button_round_red"), true)));
    Image(Place(close.gameObject(), "Icon", {0.5f, 0.5f}, {0.0f, 4.0f}, {76.0f, 76.0f}), Picture(resources, "UI/icon_no"),
          false);

    // Heights in the 1000-high panel, counted from its middle: the switches take 20 to 320, the
    // privacy button -220 to -60 and the version line -450 to -370, so the rows do not meet.
    engine::RectTransform& group = Place(panel.gameObject(), "PanelBts", {0.5f, 0.5f}, {0.0f, 170.0f}, {880.0f, 300.0f});
    settings.panelBts = engine::Ref<engine::SceneObject>(group.gameObject());
    // The four switches stand evenly about the group's middle, at x = -315, -105, 105 and 315.
    settings.bSoundEffect = engine::Ref<engine::Button>(Switch(group.gameObject(), resources, "BSoundEffect",
                                                               -1.5f * SWITCH_GAP, "UI/button_round_green",
                                                               "UI/icon_sound", "Sound"));
    settings.bSoundMusic = engine::Ref<engine::Button>(Switch(group.gameObject(), resources, "BSoundMusic",
                                                              -0.5f * SWITCH_GAP, "UI/button_round_green",
                                                              "UI/icon_music", "Music"));
    settings.bVibration = engine::Ref<engine::Button>(Switch(group.gameObject(), resources, "BVibration",
                                                             0.5f * SWITCH_GAP, "UI/button_round_green",
                                                             "UI/icon_vibration", "Vibration"));
    // The language button is the flag itself.
    engine::Button& language =
        Switch(group.gameObject(), resources, "BLang", 1.5f * SWITCH_GAP, "Flags/EN", "", "Language");
    // Image turns this off for a sliced or missing picture, so it is set here whatever was loaded.
    // The component is there to find, since Switch puts an image on the button's own object.
    language.GetComponent<engine::ui::Image>()->preserveAspect = true;
    settings.bLang = engine::Ref<engine::Button>(language);

    engine::RectTransform& privacy = Place(panel.gameObject(), "BDataPrivacy", {0.5f, 0.5f}, {0.0f, -140.0f}, {520.0f, 160.0f});
    settings.bDataPrivacy = engine::Ref<engine::Button>(ButtonOn(Image(privacy, Picture(resources, "UI/button_blue"), true)));
    Translated(Place(privacy.gameObject(), "Label", {0.5f, 0.5f}, {0.0f, 8.0f}, {460.0f, 100.0f}), "Privacy", 60, WHITE,
               true, true);

    engine::RectTransform& version = Place(panel.gameObject(), "BVersion", {0.5f, 0.0f}, {0.0f, 90.0f}, {700.0f, 80.0f});
    auto& versionArea = version.gameObject().AddComponent<engine::ui::Image>();
    // Fully clear: the image gives the button an area to be tapped without being seen.
    versionArea.color = {1.0f, 1.0f, 1.0f, 0.0f};
    auto& versionButton = version.gameObject().AddComponent<engine::Button>();
    versionButton.transition = engine::Button::Transition::None;
    settings.bVersion = engine::Ref<engine::Button>(versionButton);
    settings.tVersion = engine::Ref<engine::Text>(
        Label(Place(version.gameObject(), "TVersion", {0.5f, 0.5f}, {0.0f, 0.0f}, {680.0f, 70.0f}), "", 40,
              {0.35f, 0.3f, 0.45f, 1.0f}, false));

    content.gameObject().SetActive(false);
    return settings;
}

bool OpenSettingsPanel() {
    // The facade is looked up on each call rather than kept, so a missing one, or one without a
    // settings panel, is caught before it is used.
    PDManager* facade = PDManager::Get();
    if (!facade || !facade->settingManager) {
        engine::Log::Error("Settings panel: no services facade with a settings panel to open");
        return false;
    }
    facade->settingManager->Show();
    return true;
}

}  // namespace Pendra::GameUtils
