/*
 * Adds a hidden row of button pictures to an input hint. A first pass loads the sprites and adds
 * up the width, a second places them, so a missing picture ends the work before any object is made
 * and `padGlyphs` stays untouched.
 */
#include "scene/pad_glyphs.h"

#include <utility>

#include "engine/core/log.h"
#include "scene/screen_parts.h"

namespace Pendra {

using namespace ScreenParts;

void AddPadGlyphs(InputHint& hint, engine::Resources* resources, const std::vector<std::string>& glyphs, glm::vec2 anchor,
                  glm::vec2 position, float height) {
    const Art art(resources);
    std::vector<engine::SpritePtr> sprites;
    float width = 0.0f;
    for (const std::string& glyph : glyphs) {
        engine::SpritePtr sprite = art.Sprite("UI/Pad/" + glyph);
        // A zero height is refused too, as the width below divides by it.
        if (!sprite || sprite->rect.w <= 0.0f) {
            engine::Log::Warning("Pad hint: no picture UI/Pad/" + glyph + "; the hint keeps its text");
            return;
        }
        width += height * sprite->rect.z / sprite->rect.w;
        sprites.push_back(std::move(sprite));
    }
    constexpr float GAP = 6.0f;
    // Gaps lie only between glyphs; the size test keeps an empty list from wrapping below zero.
    width += GAP * static_cast<float>(sprites.size() > 0 ? sprites.size() - 1 : 0);
    engine::RectTransform& row = Place(hint.gameObject(), "PadGlyphs", anchor, position, {width, height});
    // Runs along the row's left edges while Place gets centres. Two square glyphs of 56 make a
    // width of 118, with centres at -31 and 31.
    float x = -width * 0.5f;
    for (std::size_t i = 0; i < sprites.size(); ++i) {
        const float w = height * sprites[i]->rect.z / sprites[i]->rect.w;
        engine::RectTransform& place =
            Place(row.gameObject(), glyphs[i], {0.5f, 0.5f}, {x + w * 0.5f, 0.0f}, {w, height});
        Decor(place, sprites[i]).preserveAspect = true;
        x += w + GAP;
    }
    row.gameObject().SetActive(false);
    hint.padGlyphs = engine::Ref<engine::SceneObject>(row.gameObject());
}

}  // namespace Pendra
