#pragma once
// What a canvas draws: images, raw images and texts.
//
// The UI graphics live in namespace engine::ui, because `engine::Image` is
// the decoded picture of the render list; `engine::ui::Image` is the UI image.
// The other names are also declared in namespace engine (engine::Text,
// engine::RawImage, engine::Graphic), as game code expects.
//
// Colours are RGBA in 0..1. The colour drawn is `color` times the tint a
// button puts on its target graphic, with its alpha times the alpha of every
// CanvasGroup above it.

#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
#include "engine/render/render_list.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

// Where the canvas walk found a graphic, for drawing it.
struct DrawPlace {
    glm::mat4 world{1.0f};  // local space to UI world space (pixels, y up)
    Rect rect;              // the rect in local space
    float alpha = 1.0f;     // the CanvasGroups' alpha above it
    float screenHeight = 0.0f;
};

// The four corners of `r` through `world`, as screen points in the render
// list's order (top-left, top-right, bottom-right, bottom-left).
std::array<glm::vec2, 4> ScreenCornersOf(const glm::mat4& world, const Rect& r, float screenHeight);

class Graphic : public Behaviour {
public:
    glm::vec4 color{1.0f};
    // Whether pointer events hit it (and are kept from the world below).
    bool raycastTarget = true;

    RectTransform* rectTransform() const;

    // The multiplier a button's tint transition puts on the graphic.
    const glm::vec4& tint() const { return tint_; }
    void SetTint(const glm::vec4& tint) { tint_ = tint; }
    // The colour drawn, before the CanvasGroups' alpha.
    glm::vec4 drawnColor() const { return color * tint_; }

    virtual void AppendDraws(const DrawPlace& place, std::vector<UiDraw>& out) const = 0;

    // Tween shortcuts; the tween's target is this object.
    Tween DOColor(const glm::vec4& end, float duration);
    Tween DOFade(float endAlpha, float duration);

private:
    glm::vec4 tint_{1.0f};
};

class Image : public ComponentT<Image, Graphic> {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class OriginHorizontal { Left = 0, Right = 1 };
    enum class OriginVertical { Bottom = 0, Top = 1 };
    enum class Origin90 { BottomLeft = 0, TopLeft = 1, TopRight = 2, BottomRight = 3 };
    enum class Origin180 { Bottom = 0, Left = 1, Top = 2, Right = 3 };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };
    using FillMethod = engine::FillMethod;

    SpritePtr sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // 0..1; values outside are drawn clamped.
    float fillAmount = 1.0f;
    // One of the Origin* values of the fill method, as an int.
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Simple and filled images keep the sprite's proportions inside the rect.
    bool preserveAspect = false;

    // The sprite's size in canvas units (pixels at 100 pixels per unit).
    glm::vec2 NativeSize() const;
    // Sizes the rect to the sprite's native size, keeping the anchors.
    void SetNativeSize();

    void AppendDraws(const DrawPlace& place, std::vector<UiDraw>& out) const override;

    Tween DOFillAmount(float end, float duration);
};

// A picture without a sprite: a whole texture, or a render texture a camera
// draws into. `uvRect` is x, y, width, height in texture space (0..1, origin
// top-left), as in the render list.
class RawImage : public ComponentT<RawImage, Graphic> {
public:
    TexturePtr texture;
    glm::vec4 uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    void AppendDraws(const DrawPlace& place, std::vector<UiDraw>& out) const override;
};

// A text drawn in the game's font unless `font` names another.
class Text : public ComponentT<Text, Graphic> {
public:
    Text() { color = glm::vec4(0.196f, 0.196f, 0.196f, 1.0f); }

    std::string text;
    std::string font;  // content path; empty = the game's font
    int fontSize = 40;  // canvas units
    TextAlign alignment = TextAlign::UpperLeft;
    bool wrap = true;
    // Shrinks from resizeTextMaxSize down to resizeTextMinSize until the text fits.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;
    int resizeTextMaxSize = 40;

    void AppendDraws(const DrawPlace& place, std::vector<UiDraw>& out) const override;
};

// An outline around the text on the same object.
class Outline : public ComponentT<Outline> {
public:
    glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    // The outline's reach in canvas units; the larger of x and y is drawn.
    glm::vec2 effectDistance{1.0f, -1.0f};
};

}  // namespace engine::ui

namespace engine {
using ui::Graphic;
using ui::Outline;
using ui::RawImage;
using ui::Text;
}  // namespace engine
