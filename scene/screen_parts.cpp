/*
 * Supplies the building blocks of the screens, each made from simpler ones. Place creates a child
 * with a rect, and Picture or Label puts a graphic on it; Decor, Frame and Backdrop are variants
 * of Picture, and Translated adds language handling to Label. Buttons and ribbons combine these.
 * Helpers return the component they made, so calls can be nested and adjusted afterwards.
 */
#include "scene/screen_parts.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/data/resources.h"
#include "services/translated_text.h"

namespace Pendra::ScreenParts {

// Returns null both without resources, silently, and for a picture that fails to load, with an
// error in the log. Callers can pass the null on, since Picture accepts it.
engine::SpritePtr Art::Sprite(const std::string& path) const {
    if (!resources_) return nullptr;
    engine::SpritePtr sprite = resources_->Load<engine::Sprite>(path);
    if (!sprite) engine::Log::Error("Screens: no picture " + path + "; drawn as a plain shape");
    return sprite;
}

engine::SceneObject& ScreenRoot(engine::SceneObject& parent, const std::string& name, int sortingOrder) {
    engine::SceneObject& screen = parent.CreateChild(name);
    screen.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return screen;
}

engine::RectTransform& Place(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size) {
    engine::SceneObject& child = parent.CreateChild(name);
    auto& rect = child.AddComponent<engine::RectTransform>();
    // With both anchors on one point, `sizeDelta` is the element's actual size, whatever the size
    // of its parent.
    rect.anchorMin = anchor;
    rect.anchorMax = anchor;
    rect.sizeDelta = size;
    rect.SetAnchoredPosition(position);
    return rect;
}

engine::RectTransform& Stretch(engine::SceneObject& parent, const std::string& name) {
    engine::RectTransform& rect = Place(parent, name, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    // Place put both anchors at the lower left corner. Moving the maximum to the upper right makes
    // the rect span the parent, and the zero `sizeDelta` adds nothing to it.
    rect.anchorMax = {1.0f, 1.0f};
    return rect;
}

engine::ui::Image& Picture(engine::RectTransform& rect, engine::SpritePtr sprite, glm::vec4 color) {
    auto& image = rect.gameObject().AddComponent<engine::ui::Image>();
    // The border must be read before the sprite is moved into the image, since `sprite` is empty
    // after that.
    const bool sliced = sprite && sprite->border != glm::vec4(0.0f);
    image.sprite = std::move(sprite);
    image.type = sliced ? engine::ui::Image::Type::Sliced : engine::ui::Image::Type::Simple;
    image.color = color;
    return image;
}

engine::ui::Image& Decor(engine::RectTransform& rect, engine::SpritePtr sprite, glm::vec4 color) {
    engine::ui::Image& image = Picture(rect, std::move(sprite), color);
    image.raycastTarget = false;
    // Only a simple picture keeps its proportions; a sliced one is meant to stretch to its rect.
    image.preserveAspect = image.type == engine::ui::Image::Type::Simple;
    return image;
}

engine::ui::Image& Frame(engine::RectTransform& rect, engine::SpritePtr sprite, glm::vec4 color) {
    engine::ui::Image& image = Picture(rect, std::move(sprite), color);
    image.raycastTarget = false;
    // Nine-sliced when the picture has borders: the corners keep their width
    // however long the frame; a picture without them fills the rect.
    image.preserveAspect = false;
    return image;
}

// Unlike Decor, this leaves `raycastTarget` as Picture made it, which is what lets the backing
// catch taps.
engine::ui::Image& Backdrop(engine::SceneObject& screen, glm::vec4 color) {
    return Picture(Stretch(screen, "Backdrop"), nullptr, color);
}

engine::Text& Label(engine::RectTransform& rect, int fontSize, glm::vec4 color, engine::TextAlign align) {
    auto& text = rect.gameObject().AddComponent<engine::Text>();
    text.fontSize = fontSize;
    text.color = color;
    text.alignment = align;
    text.raycastTarget = false;
    // Text shrinks to fit its box, down to half the asked size: 40 may drop to 20. Callers can
    // therefore pass the size they want and let the box limit it.
    text.resizeTextForBestFit = true;
    text.resizeTextMaxSize = fontSize;
    text.resizeTextMinSize = fontSize / 2;
    return text;
}

engine::Text& Outlined(engine::Text& text, float width) {
    auto& outline = text.gameObject().AddComponent<engine::ui::Outline>();
    outline.effectColor = SHADOW;
    outline.effectDistance = {width, -width};
    return text;
}

engine::Text& Translated(engine::RectTransform& rect, const std::string& key, int fontSize, glm::vec4 color,
                         bool upperCase) {
    engine::Text& text = Label(rect, fontSize, color);
    // The key itself is the first text, so the label is not blank before its translation is set.
    text.text = key;
    auto& translated = rect.gameObject().AddComponent<GameUtils::TranslatedText>();
    translated.key = key;
    translated.upperCase = upperCase;
    return text;
}

// The button goes on the image's own object and uses that image as its target graphic, so
// `background` must take taps: pass a Picture, not a Decor.
engine::Button& ButtonOn(engine::ui::Image& background) {
    auto& button = background.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = engine::Ref<engine::Graphic>(background);
    return button;
}

// Inner sizes follow the button's height. At 600 x 220 without an icon the text starts at 66 and
// is 468 wide, equal margins on both sides. With one, the icon covers 55 to 187 and the text
// starts at 209, leaving 325. The lettering is asked for at 88 in either case.
engine::Button& LabelButton(engine::SceneObject& parent, const Art& art, const std::string& name, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size, const std::string& background,
                            const std::string& key, const std::string& icon) {
    engine::RectTransform& rect = Place(parent, name, anchor, position, size);
    engine::Button& button = ButtonOn(Picture(rect, art.Sprite(background)));
    float textLeft = size.y * 0.3f;
    if (!icon.empty()) {
        const float iconSize = size.y * 0.6f;
        Decor(Place(rect.gameObject(), "Icon", {0.0f, 0.5f}, {size.y * 0.55f, size.y * 0.04f}, {iconSize, iconSize}),
              art.Sprite(icon));
        textLeft = size.y * 0.95f;
    }
    const float textWidth = size.x - textLeft - size.y * 0.3f;
    Outlined(Translated(Place(rect.gameObject(), "Label", {0.0f, 0.5f},
                              {textLeft + textWidth * 0.5f, size.y * 0.05f}, {textWidth, size.y * 0.6f}),
                        key, static_cast<int>(size.y * 0.4f), WHITE, true),
             2.0f);
    return button;
}

engine::Button& RoundButton(engine::SceneObject& parent, const Art& art, const std::string& name, glm::vec2 anchor,
                            glm::vec2 position, float size, const std::string& background, const std::string& icon) {
    engine::RectTransform& rect = Place(parent, name, anchor, position, {size, size});
    engine::Button& button = ButtonOn(Picture(rect, art.Sprite(background)));
    // Drawn as Decor, so a tap on the icon still reaches the button below it.
    Decor(Place(rect.gameObject(), "Icon", {0.5f, 0.5f}, {0.0f, size * 0.03f}, {size * 0.6f, size * 0.6f}),
          art.Sprite(icon));
    return button;
}

glm::vec2 RibbonTitleSize(glm::vec2 ribbon) {
    // Taking the smaller width covers both ways of drawing. For 820 x 170 the picture is 680 wide
    // at its own proportions, so the box is 680 * 0.84375 * 0.92, about 528, by 93.5.
    constexpr float PICTURE_ASPECT = 4.0f, BAND = 432.0f / 512.0f, MARGIN = 0.92f;
    return {std::min(ribbon.x, ribbon.y * PICTURE_ASPECT) * BAND * MARGIN, ribbon.y * 0.55f};
}

engine::Text& Ribbon(engine::SceneObject& parent, const Art& art, const std::string& key, glm::vec2 position,
                     glm::vec2 size) {
    engine::RectTransform& ribbon = Place(parent, "Ribbon", {0.5f, 1.0f}, position, size);
    Decor(ribbon, art.Sprite("UI/ribbon"));
    return Outlined(Translated(Place(ribbon.gameObject(), "Title", {0.5f, 0.5f}, {0.0f, size.y * 0.08f},
                                     RibbonTitleSize(size)),
                               key, static_cast<int>(size.y * 0.5f), WHITE, true));
}

}  // namespace Pendra::ScreenParts
