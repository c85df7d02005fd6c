#pragma once
// A sprite: a picture, or part of one, with the pivot and scale the UI and
// sprite renderers place it by, and an optional nine-slice border.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/render_list.h"

namespace engine {

struct Sprite {
    std::string name;
    TexturePtr texture;
    glm::vec4 rect{0.0f};          // pixels x, y, w, h inside the texture (origin top-left)
    glm::vec2 pivot{0.5f, 0.5f};   // 0..1 inside the rect
    float pixelsPerUnit = 100.0f;
    glm::vec4 border{0.0f};        // nine-slice: left, top, right, bottom in pixels; zero = stretched
};
using SpritePtr = std::shared_ptr<const Sprite>;

}  // namespace engine
