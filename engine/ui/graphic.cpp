/*
 * Turns UI graphics into draw records. Each AppendDraws takes the place found for the graphic,
 * projects its local rect to four screen corners, multiplies its drawn colour's alpha by the group
 * alpha and appends at most one record to the caller's list. The drawing methods are const and
 * leave the graphic unchanged, so animation happens elsewhere: the tween shortcuts write the
 * public fields, and the next draw reads them.
 */
#include "engine/ui/graphic.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

namespace {

// The UI's pictures are authored at 100 sprite pixels per canvas unit.
constexpr float REFERENCE_PIXELS_PER_UNIT = 100.0f;

glm::vec4 WithGroupAlpha(glm::vec4 c, float alpha) {
    c.a *= alpha;
    return c;
}

// Screen pixels per local unit along x and y.
glm::vec2 AxisScale(const glm::mat4& world) {
    // The length of a matrix column is that axis's scale whatever the rotation; a mirrored axis
    // still gives a positive number.
    return {glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1]))};
}

// Turns the pixel rect into fractions of the texture: (64, 0, 32, 32) in a 128 by 64 texture gives
// (0.5, 0, 0.25, 0.5). A missing or empty texture or rect selects the whole texture, which also
// avoids dividing by zero.
glm::vec4 SpriteUv(const Sprite& sprite) {
    if (!sprite.texture || sprite.texture->width <= 0 || sprite.texture->height <= 0) return {0, 0, 1, 1};
    const float w = static_cast<float>(sprite.texture->width);
    const float h = static_cast<float>(sprite.texture->height);
    if (sprite.rect.z <= 0.0f || sprite.rect.w <= 0.0f) return {0, 0, 1, 1};
    return {sprite.rect.x / w, sprite.rect.y / h, sprite.rect.z / w, sprite.rect.w / h};
}

// Falls back to the whole texture like SpriteUv, so measured size and sampled area agree. A zero
// result makes KeepAspect leave its rect alone.
glm::vec2 SpritePixels(const Sprite& sprite) {
    if (sprite.rect.z > 0.0f && sprite.rect.w > 0.0f) return {sprite.rect.z, sprite.rect.w};
    if (sprite.texture) return {static_cast<float>(sprite.texture->width), static_cast<float>(sprite.texture->height)};
    return {0.0f, 0.0f};
}

// Shrinks `r` to the sprite's proportions, staying on the pivot's side.
Rect KeepAspect(const Rect& r, const glm::vec2& spriteSize, const glm::vec2& pivot) {
    if (spriteSize.x <= 0.0f || spriteSize.y <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return r;
    const float spriteRatio = spriteSize.x / spriteSize.y;
    const float rectRatio = r.width / r.height;
    Rect out = r;
    // A rect wider than the sprite loses width, otherwise height. A square sprite in a 200 by 100
    // rect becomes 100 wide, and pivot.x 0.5 moves its left edge in by 50, half of the spare 100.
    if (rectRatio > spriteRatio) {
        out.width = r.height * spriteRatio;
        out.x = r.x + (r.width - out.width) * pivot.x;
    } else {
        out.height = r.width / spriteRatio;
        out.y = r.y + (r.height - out.height) * pivot.y;
    }
    return out;
}

}  // namespace

std::array<glm::vec2, 4> ScreenCornersOf(const glm::mat4& world, const Rect& r, float screenHeight) {
    const std::array<glm::vec2, 4> local{{{r.xMin(), r.yMax()}, r.max(), {r.xMax(), r.yMin()}, r.min()}};
    std::array<glm::vec2, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        const glm::vec4 p = world * glm::vec4(local[i], 0.0f, 1.0f);
        // World y grows upwards and screen y downwards, so on a 1920 high screen y 100 becomes
        // 1820.
        out[i] = {p.x, screenHeight - p.y};
    }
    return out;
}

RectTransform* Graphic::rectTransform() const { return attached() ? GetComponent<RectTransform>() : nullptr; }

Tween Graphic::DOColor(const glm::vec4& end, float duration) {
    // The tween's lambdas hold a Ref and test it on each call, so once it is empty they read zero
    // and write nothing. The other tween shortcuts here follow the same pattern.
    Ref<Graphic> self(this);
    Tween t = Tween::To<glm::vec4>([self] { return self ? self->color : glm::vec4(0.0f); },
                                   [self](glm::vec4 c) {
                                       if (self) self->color = c;
                                   },
                                   end, duration);
    if (attached()) t.SetTarget(gameObject());
    return t;
}

Tween Graphic::DOFade(float endAlpha, float duration) {
    Ref<Graphic> self(this);
    Tween t = Tween::To<float>([self] { return self ? self->color.a : 0.0f; },
                               [self](float a) {
                                   // Writes alpha alone, so changes made to red, green and blue
                                   // while the fade runs are kept.
                                   if (self) self->color.a = a;
                               },
                               endAlpha, duration);
    if (attached()) t.SetTarget(gameObject());
    return t;
}

// A 200 by 100 pixel sprite at 50 pixels per unit measures 400 by 200 canvas units. A density of
// zero or less counts as 100, giving one unit per pixel.
glm::vec2 Image::NativeSize() const {
    if (!sprite) return {0.0f, 0.0f};
    const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : REFERENCE_PIXELS_PER_UNIT;
    return SpritePixels(*sprite) * (REFERENCE_PIXELS_PER_UNIT / ppu);
}

void Image::SetNativeSize() {
    // Without a sprite the rect keeps its size instead of collapsing to zero.
    if (!sprite) return;
    if (RectTransform* rt = rectTransform()) rt->SetSize(NativeSize());
}

void Image::AppendDraws(const DrawPlace& place, std::vector<UiDraw>& out) const {
    UiQuad quad;
    Rect r = place.rect;
    // Sliced images fill the full rect even with preserveAspect set. The shrink must come before
    // the corners are computed from r.
    if (sprite && preserveAspect && type != Type::Sliced) {
        const RectTransform* rt = rectTransform();
        r = KeepAspect(r, SpritePixels(*sprite), rt ? rt->pivot : glm::vec2(0.5f));
    }
    quad.corners = ScreenCornersOf(place.world, r, place.screenHeight);
    quad.color = WithGroupAlpha(drawnColor(), place.alpha);
    if (sprite) {
        quad.texture = sprite->texture;
        quad.uvRect = SpriteUv(*sprite);
        if (type == Type::Sliced) {
            quad.border = sprite->border;
            const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : REFERENCE_PIXELS_PER_UNIT;
            const glm::vec2 scale = AxisScale(place.world);
            // The smaller axis scale is used for both directions. With scales 2 and 3 and a sprite
            // at 200 pixels per unit, the result is 2 * 100 / 200 = 1.
            quad.pixelsPerUnit = std::min(scale.x, scale.y) * (REFERENCE_PIXELS_PER_UNIT / ppu);
        }
    }
    // The fill settings are copied with or without a sprite. An amount of zero returns before the
    // append, so the list stays untouched.
    if (type == Type::Filled) {
        quad.filled = true;
        quad.fillMethod = fillMethod;
        quad.fillOrigin = fillOrigin;
        quad.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
        quad.fillClockwise = fillClockwise;
        if (quad.fillAmount <= 0.0f) return;  // nothing of it shows
    }
    out.emplace_back(std::move(quad));
}

Tween Image::DOFillAmount(float end, float duration) {
    Ref<Image> self(this);
    Tween t = Tween::To<float>([self] { return self ? self->fillAmount : 0.0f; },
                               [self](float f) {
                                   // Each step is clamped as well as the end value, so an ease
                                   // that overshoots cannot store an amount outside 0..1.
                                   if (self) self->fillAmount = std::clamp(f, 0.0f, 1.0f);
                               },
                               std::clamp(end, 0.0f, 1.0f), duration);
    if (attached()) t.SetTarget(gameObject());
    return t;
}

void RawImage::AppendDraws(const DrawPlace& place, std::vector<UiDraw>& out) const {
    UiQuad quad;
    quad.corners = ScreenCornersOf(place.world, place.rect, place.screenHeight);
    quad.texture = texture;
    quad.uvRect = uvRect;
    quad.color = WithGroupAlpha(drawnColor(), place.alpha);
    out.emplace_back(std::move(quad));
}

void Text::AppendDraws(const DrawPlace& place, std::vector<UiDraw>& out) const {
    if (text.empty()) return;
    UiText draw;
    draw.utf8 = text;
    draw.corners = ScreenCornersOf(place.world, place.rect, place.screenHeight);
    const float scale = AxisScale(place.world).y;
    // With best fit the starting size is the larger limit, even if the two limits are set the
    // wrong way round; fontSize is then ignored.
    const int size = resizeTextForBestFit ? std::max(resizeTextMaxSize, resizeTextMinSize) : fontSize;
    // Sizes below one unit count as one before scaling. Best fit limits of 10 and 40 at scale 2
    // give a font size of 80 and a minimum of 20.
    draw.fontSize = static_cast<float>(std::max(size, 1)) * scale;
    draw.bestFit = resizeTextForBestFit;
    // Capped by the chosen size, so the minimum never exceeds fontSize: a fixed size of 8 with
    // resizeTextMinSize 10 gives 8 before scaling.
    draw.minSize = static_cast<float>(std::max(std::min(resizeTextMinSize, size), 1)) * scale;
    draw.wrap = wrap;
    draw.align = alignment;
    draw.font = font;
    draw.color = WithGroupAlpha(drawnColor(), place.alpha);
    if (const Outline* outline = GetComponent<Outline>(); outline && outline->isActiveAndEnabled()) {
        // The signs of effectDistance are dropped, so (1, -1) gives a reach of 1, drawn as one
        // width.
        const float reach = std::max(std::fabs(outline->effectDistance.x), std::fabs(outline->effectDistance.y));
        draw.outlineWidth = reach * scale;
        // The outline takes the text's alpha but not its red, green or blue, so both fade
        // together. Outline, text and group alphas of 0.5 each give 0.125.
        draw.outlineColor = WithGroupAlpha(outline->effectColor * glm::vec4(1, 1, 1, drawnColor().a), place.alpha);
    }
    out.emplace_back(std::move(draw));
}

}  // namespace engine::ui
