#pragma once
// Turns UI images into triangles on the CPU: plain, filled (horizontal,
// vertical, radial 90/180/360 from any origin, either way round) and
// nine-sliced. Shared by the GL renderer and its tests.

#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/render_list.h"

namespace platform::gl {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};  // GL texture coordinates
    glm::vec4 color{1.0f};
};

// Maps a point of the rect's unit square (s right, t up, both 0..1) onto the
// quad's four screen corners.
glm::vec2 CornerPoint(const std::array<glm::vec2, 4>& corners, glm::vec2 st);

// The filled part of the unit square as a fan around its first point: a
// convex polygon for the linear fills, the wedge for the radial ones. Empty
// when nothing is filled.
std::vector<glm::vec2> FilledPolygon(engine::FillMethod method, int fillOrigin, float fillAmount, bool clockwise);

// The middle part of a nine-sliced quad: its vertices, the last ones the quad
// appended, and the texture pixels it shows (x0, y0, x1, y1, rows top down).
// Empty when the quad is not sliced or its middle has no area.
struct SliceMiddle {
    std::size_t firstVertex = 0;
    std::size_t vertexCount = 0;
    glm::vec4 texels{0.0f};
};

// Appends the quad's triangles. `textureSize` is the texture in pixels (for
// the nine-slice border); `flipV` for render targets, whose rows run bottom up.
// A nine-sliced quad appends its middle last and says where it lies in `middle`.
void AppendUiQuad(const engine::UiQuad& quad, glm::vec2 textureSize, bool flipV, std::vector<Vertex>& out,
                  SliceMiddle* middle = nullptr);

// How many texture pixels the quad squeezes into one screen pixel where it
// shrinks its picture the most, along either side (1 = drawn at the picture's
// own size, below 1 = enlarged). Nine-sliced quads count their borders and
// their middle apart.
float TexelsPerPixel(const engine::UiQuad& quad, glm::vec2 textureSize);

}  // namespace platform::gl
