#pragma once
// The small pieces the screens around the match are built from: placed rects,
// pictures from the content's UI art, labels (translated or not) and buttons.
// Every element sits on the portrait canvas of 1080 x 1920.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
#include "engine/ui/ui.h"

namespace engine {
class Resources;
}

namespace Pendra::ScreenParts {

inline const glm::vec4 WHITE{1.0f, 1.0f, 1.0f, 1.0f};
inline const glm::vec4 INK{0.16f, 0.13f, 0.22f, 1.0f};
inline const glm::vec4 GOLD{1.0f, 0.84f, 0.25f, 1.0f};
inline const glm::vec4 DIM{0.03f, 0.02f, 0.08f, 0.78f};
inline const glm::vec4 SHADOW{0.0f, 0.0f, 0.0f, 0.6f};

// Loads the UI pictures; a missing one is logged once and drawn as a plain shape.
class Art {
public:
    explicit Art(engine::Resources* resources) : resources_(resources) {}
    engine::SpritePtr Sprite(const std::string& path) const;
    engine::Resources* resources() const { return resources_; }

private:
    engine::Resources* resources_;
};

// A screen root under `parent`: its own canvas drawn in `sortingOrder`.
engine::SceneObject& ScreenRoot(engine::SceneObject& parent, const std::string& name, int sortingOrder);
// A child of `size` with its pivot `position` away from the anchor point `anchor` of its parent.
engine::RectTransform& Place(engine::SceneObject& parent, const std::string& name, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size);
// A child covering its parent.
engine::RectTransform& Stretch(engine::SceneObject& parent, const std::string& name);
// A picture that takes taps (nine-sliced when its sprite has borders).
engine::ui::Image& Picture(engine::RectTransform& rect, engine::SpritePtr sprite, glm::vec4 color = WHITE);
// A picture that never takes a tap from what lies under it.
engine::ui::Image& Decor(engine::RectTransform& rect, engine::SpritePtr sprite, glm::vec4 color = WHITE);
// A gauge or counter frame over its whole rect, nine-sliced when its picture has borders.
engine::ui::Image& Frame(engine::RectTransform& rect, engine::SpritePtr sprite, glm::vec4 color = WHITE);
// A darkened full-screen backing that keeps taps off the hall behind.
engine::ui::Image& Backdrop(engine::SceneObject& screen, glm::vec4 color = DIM);
engine::Text& Label(engine::RectTransform& rect, int fontSize, glm::vec4 color = WHITE,
                    engine::TextAlign align = engine::TextAlign::MiddleCenter);
engine::Text& Outlined(engine::Text& text, float width = 3.0f);
// A label that follows the player's language; titles are upper-cased.
engine::Text& Translated(engine::RectTransform& rect, const std::string& key, int fontSize, glm::vec4 color = WHITE,
                         bool upperCase = false);
engine::Button& ButtonOn(engine::ui::Image& background);
// A big button with a translated label and an optional icon on its left.
engine::Button& LabelButton(engine::SceneObject& parent, const Art& art, const std::string& name, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size, const std::string& background,
                            const std::string& key, const std::string& icon = "");
// A round button holding an icon.
engine::Button& RoundButton(engine::SceneObject& parent, const Art& art, const std::string& name, glm::vec2 anchor,
                            glm::vec2 position, float size, const std::string& background, const std::string& icon);
// The box a title on a ribbon of `ribbon` size is written in: inside the
// ribbon's flat band, which its folded tails leave free, with a margin. The
// ribbon's picture is four times as wide as high and its band is the middle
// 432 of its 512 pixels; the box stays inside the band whether the ribbon is
// stretched to its rect or drawn at its picture's own proportions.
glm::vec2 RibbonTitleSize(glm::vec2 ribbon);
// A title banner with a translated, upper-cased title; returns the title.
engine::Text& Ribbon(engine::SceneObject& parent, const Art& art, const std::string& key, glm::vec2 position,
                     glm::vec2 size = {820.0f, 170.0f});

}  // namespace Pendra::ScreenParts
