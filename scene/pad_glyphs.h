#pragma once
// The game controller's buttons as pictures (content/UI/Pad) on a hint: a row
// of glyphs that shows in place of the hint's text while a pad is in use.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/data/resources.h"
#include "interface/input_hint.h"

namespace Pendra {

// Puts the row of `glyphs` ("pad_a", "pad_lb", ...) on `hint`'s object, its
// centre `position` away from the anchor point `anchor`, each glyph `height`
// tall. Without the pictures the hint keeps its text.
void AddPadGlyphs(InputHint& hint, engine::Resources* resources, const std::vector<std::string>& glyphs,
                  glm::vec2 anchor, glm::vec2 position, float height);

}  // namespace Pendra
