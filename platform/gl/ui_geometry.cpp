/*
 * Turns UI quads into triangles. Shapes are worked out in a unit square, s to the right and t up,
 * and MakeVertex maps them onto the quad's four screen corners and its part of the texture.
 * AppendUiQuad chooses the way: a partial fill becomes a polygon cut into a fan, a textured quad
 * with borders becomes nine pieces, and the rest is a plain square. TexelsPerPixel measures with
 * the same SliceLayout that the drawing uses, so the two must keep sharing it.
 */
#include "platform/gl/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

// Angles run counter-clockwise from the +s axis, with t up, so a clockwise fill counts down from
// `startDegrees`.
struct RadialShape {
    glm::vec2 centre;
    float startDegrees;  // where a clockwise fill starts
    float sweepDegrees;
};

RadialShape RadialFor(engine::FillMethod method, int origin) {
    // Wraps any origin into 0..3, negative ones included: -1 becomes 3.
    const int o = ((origin % 4) + 4) % 4;
    const float k = static_cast<float>(o);
    switch (method) {
        case engine::FillMethod::Radial90: {
            // Bottom left, top left, top right, bottom right.
            static constexpr std::array<glm::vec2, 4> centres{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
            // The start keeps a clockwise quarter inside the square: origin 1 sits at the top
            // left, starts at 0 degrees pointing right and ends at -90 pointing down.
            return {centres[static_cast<std::size_t>(o)], 90.0f - 90.0f * k, 90.0f};
        }
        case engine::FillMethod::Radial180: {
            // Bottom, left, top, right.
            static constexpr std::array<glm::vec2, 4> centres{{{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}}};
            return {centres[static_cast<std::size_t>(o)], 180.0f - 90.0f * k, 180.0f};
        }
        default:
            // Bottom, right, top, left: the sweep starts pointing at that edge.
            return {{0.5f, 0.5f}, -90.0f + 90.0f * k, 360.0f};
    }
}

// Gives the point where a ray from inside the square, or from its edge, leaves it. Each axis
// offers the side the ray heads for, and the nearer hit wins: from the centre at 0 degrees that is
// (1, 0.5).
glm::vec2 RayToSquareEdge(glm::vec2 from, float degrees) {
    const float radians = degrees * kPi / 180.0f;
    const glm::vec2 d{std::cos(radians), std::sin(radians)};
    float t = 1e9f;
    for (int axis = 0; axis < 2; ++axis) {
        // Rounding can leave a ray that points straight up with a tiny negative x. From a centre
        // on the left edge that would count as a hit at distance 0 and collapse the ray to its
        // start.
        if (std::abs(d[axis]) < 1e-6f) continue;
        const float bound = d[axis] > 0.0f ? 1.0f : 0.0f;
        const float hit = (bound - from[axis]) / d[axis];
        if (hit >= 0.0f) t = std::min(t, hit);
    }
    if (t > 1e8f) t = 0.0f;
    return glm::clamp(from + d * t, glm::vec2(0.0f), glm::vec2(1.0f));
}

// Builds the centre, then the edge points in sweep order: the start, each corner passed, the end.
// Without the corners a straight line between two edge points would cut them off. Radial360 from
// origin 0, clockwise at 0.5, has steps 0, 45, 135 and 180: bottom, bottom left, top left, top,
// which is the left half.
std::vector<glm::vec2> RadialPolygon(engine::FillMethod method, int origin, float amount, bool clockwise) {
    const RadialShape shape = RadialFor(method, origin);
    const float sweep = shape.sweepDegrees * amount;
    const float direction = clockwise ? -1.0f : 1.0f;
    // Counter-clockwise fills start where the clockwise ones end (radial 360 starts at the same edge).
    const float start = clockwise || method == engine::FillMethod::Radial360
                            ? shape.startDegrees
                            : shape.startDegrees - shape.sweepDegrees;
    std::vector<float> steps{0.0f};
    static constexpr std::array<glm::vec2, 4> squareCorners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    for (const glm::vec2 corner : squareCorners) {
        const glm::vec2 toCorner = corner - shape.centre;
        // A Radial90 centre is itself a corner and has no direction from itself.
        if (glm::length(toCorner) < 1e-6f) continue;
        const float angle = std::atan2(toCorner.y, toCorner.x) * 180.0f / kPi;
        float delta = std::fmod((angle - start) * direction, 360.0f);
        if (delta < 0.0f) delta += 360.0f;
        // Corners lying on the start or the end are left out, as those two points are added
        // anyway.
        if (delta > 1e-4f && delta < sweep - 1e-4f) steps.push_back(delta);
    }
    std::sort(steps.begin(), steps.end());
    steps.push_back(sweep);
    std::vector<glm::vec2> polygon{shape.centre};
    for (const float step : steps) polygon.push_back(RayToSquareEdge(shape.centre, start + direction * step));
    return polygon;
}

glm::vec2 TextureUv(const glm::vec4& uvRect, glm::vec2 st, bool flipV) {
    const float u = uvRect.x + st.x * uvRect.z;
    const float v = uvRect.y + (1.0f - st.y) * uvRect.w;  // texture space runs top down
    return {u, flipV ? 1.0f - v : v};
}

// Position and picture point are separate because nine-slicing stretches them differently; a fan
// passes the same point for both.
Vertex MakeVertex(const engine::UiQuad& quad, glm::vec2 st, glm::vec2 uvSt, bool flipV) {
    return {glm::vec3(CornerPoint(quad.corners, st), 0.0f), TextureUv(quad.uvRect, uvSt, flipV), quad.color};
}

// Each triangle shares polygon[0], so every other point must be visible from it; radial shapes put
// their centre there for that reason. Fewer than three points, such as the empty polygon of a zero
// fill, add nothing.
void AppendFan(const engine::UiQuad& quad, const std::vector<glm::vec2>& polygon, bool flipV,
               std::vector<Vertex>& out) {
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        out.push_back(MakeVertex(quad, polygon[0], polygon[0], flipV));
        out.push_back(MakeVertex(quad, polygon[i], polygon[i], flipV));
        out.push_back(MakeVertex(quad, polygon[i + 1], polygon[i + 1], flipV));
    }
}

// Where a nine-sliced quad cuts its rect (s, t: 0..1 across it, t up) and its
// picture (us, vt: 0..1 across the sprite, vt down), and the rect's sides in pixels.
struct SliceLayout {
    float width = 0.0f, height = 0.0f;
    std::array<float, 4> s{}, t{}, us{}, vt{};
    glm::vec2 spritePixels{1.0f};
};

SliceLayout SliceLayoutOf(const engine::UiQuad& quad, glm::vec2 textureSize) {
    SliceLayout l;
    l.width = glm::length(quad.corners[1] - quad.corners[0]);
    l.height = glm::length(quad.corners[3] - quad.corners[0]);
    // At least one pixel each way, because the border shares below divide by it.
    l.spritePixels = glm::max(textureSize * glm::vec2(quad.uvRect.z, quad.uvRect.w), glm::vec2(1.0f));
    const float ppu = quad.pixelsPerUnit > 0.0f ? quad.pixelsPerUnit : 1.0f;
    float left = quad.border.x * ppu, top = quad.border.y * ppu;
    float right = quad.border.z * ppu, bottom = quad.border.w * ppu;
    // A rect smaller than its borders squeezes them rather than folding over.
    if (left + right > l.width && left + right > 0.0f) {
        // Both borders shrink by one factor and keep their proportion: 30 and 10 on a width of 20
        // become 15 and 5. The middle column is then empty and AppendNineSlice skips it.
        const float k = l.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > l.height && top + bottom > 0.0f) {
        const float k = l.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const auto safe = [](float part, float whole) { return whole > 0.0f ? part / whole : 0.0f; };
    l.s = {0.0f, safe(left, l.width), 1.0f - safe(right, l.width), 1.0f};
    l.t = {0.0f, safe(bottom, l.height), 1.0f - safe(top, l.height), 1.0f};
    // Picture cuts use the borders as given, without the scale or squeeze applied to the screen
    // cuts, so a squeezed border still shows its whole strip of the sprite.
    l.us = {0.0f, quad.border.x / l.spritePixels.x, 1.0f - quad.border.z / l.spritePixels.x, 1.0f};
    // Entries pair with `t` from the bottom up, so the bottom border comes first and TextureUv
    // turns them over: 16 of 64 pixels gives 0.25, which lands three quarters down the sprite.
    l.vt = {0.0f, quad.border.w / l.spritePixels.y, 1.0f - quad.border.y / l.spritePixels.y, 1.0f};
    return l;
}

bool Sliced(const engine::UiQuad& quad) {
    return !quad.filled && quad.texture &&
           (quad.border.x > 0 || quad.border.y > 0 || quad.border.z > 0 || quad.border.w > 0);
}

void AppendNineSlice(const engine::UiQuad& quad, glm::vec2 textureSize, bool flipV, std::vector<Vertex>& out,
                     SliceMiddle* middle) {
    const SliceLayout l = SliceLayoutOf(quad, textureSize);
    const auto piece = [&](std::size_t i, std::size_t j) {
        // An empty column or row adds no vertices, and the false result tells the caller that
        // there is no middle to report.
        if (l.s[i + 1] - l.s[i] <= 0.0f || l.t[j + 1] - l.t[j] <= 0.0f) return false;
        const Vertex a = MakeVertex(quad, {l.s[i], l.t[j]}, {l.us[i], l.vt[j]}, flipV);
        const Vertex b = MakeVertex(quad, {l.s[i + 1], l.t[j]}, {l.us[i + 1], l.vt[j]}, flipV);
        const Vertex c = MakeVertex(quad, {l.s[i + 1], l.t[j + 1]}, {l.us[i + 1], l.vt[j + 1]}, flipV);
        const Vertex d = MakeVertex(quad, {l.s[i], l.t[j + 1]}, {l.us[i], l.vt[j + 1]}, flipV);
        out.insert(out.end(), {a, b, c, a, c, d});
        return true;
    };
    for (std::size_t j = 0; j < 3; ++j) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (i != 1 || j != 1) piece(i, j);
        }
    }
    // The middle goes last: the pieces do not overlap, so the order does not show.
    const std::size_t first = out.size();
    if (!piece(1, 1) || middle == nullptr) return;
    // The picture's pixels under the middle, rows counted from the top.
    const glm::vec2 origin = textureSize * glm::vec2(quad.uvRect.x, quad.uvRect.y);
    // A 64-pixel sprite with borders of 16 gives 16 to 48 on both axes, counted from the sprite's
    // corner and then moved by its origin in the texture.
    const float x0 = l.us[1] * l.spritePixels.x, x1 = l.us[2] * l.spritePixels.x;
    const float yTop = (1.0f - l.vt[2]) * l.spritePixels.y, yBottom = (1.0f - l.vt[1]) * l.spritePixels.y;
    *middle = {first, out.size() - first, glm::vec4(origin.x + x0, origin.y + yTop, origin.x + x1, origin.y + yBottom)};
}

}  // namespace

// Corners run top left, top right, bottom right, bottom left, and t = 1 is the top edge. Blending
// along both edges and then between them keeps rotated quads right.
glm::vec2 CornerPoint(const std::array<glm::vec2, 4>& corners, glm::vec2 st) {
    const glm::vec2 bottom = glm::mix(corners[3], corners[2], st.x);
    const glm::vec2 top = glm::mix(corners[0], corners[1], st.x);
    return glm::mix(bottom, top, st.y);
}

std::vector<glm::vec2> FilledPolygon(engine::FillMethod method, int fillOrigin, float fillAmount, bool clockwise) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return {};
    // At amount 0.25 the near origin covers 0 to 0.25 and the far one 0.75 to 1.
    const bool fromFar = fillOrigin % 2 == 1;
    switch (method) {
        case engine::FillMethod::Horizontal: {
            // Origin 0 fills from the left edge, 1 from the right.
            const float a = fromFar ? 1.0f - amount : 0.0f, b = fromFar ? 1.0f : amount;
            return {{a, 0}, {b, 0}, {b, 1}, {a, 1}};
        }
        case engine::FillMethod::Vertical: {
            // Origin 0 fills from the bottom edge, 1 from the top.
            const float a = fromFar ? 1.0f - amount : 0.0f, b = fromFar ? 1.0f : amount;
            return {{0, a}, {1, a}, {1, b}, {0, b}};
        }
        default: return RadialPolygon(method, fillOrigin, amount, clockwise);
    }
}

void AppendUiQuad(const engine::UiQuad& quad, glm::vec2 textureSize, bool flipV, std::vector<Vertex>& out,
                  SliceMiddle* middle) {
    // Reset before choosing a way, so the caller does not read a range left from an earlier quad
    // when this one has no middle.
    if (middle != nullptr) *middle = {};
    if (quad.filled) {
        AppendFan(quad, FilledPolygon(quad.fillMethod, quad.fillOrigin, quad.fillAmount, quad.fillClockwise), flipV,
                  out);
        return;
    }
    if (Sliced(quad)) {
        AppendNineSlice(quad, textureSize, flipV, out, middle);
        return;
    }
    AppendFan(quad, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, flipV, out);
}

// Returns the largest number of texture pixels squeezed into one screen pixel along either axis: a
// sprite 200 wide drawn 100 wide gives 2. The absolute values let a mirrored uvRect measure like
// an upright one.
float TexelsPerPixel(const engine::UiQuad& quad, glm::vec2 textureSize) {
    const float width = glm::length(quad.corners[1] - quad.corners[0]);
    const float height = glm::length(quad.corners[3] - quad.corners[0]);
    const glm::vec2 sprite = textureSize * glm::vec2(std::abs(quad.uvRect.z), std::abs(quad.uvRect.w));
    // A part squeezed to nothing is not drawn at all.
    const auto ratio = [](float texels, float pixels) { return texels > 0.0f && pixels > 0.0f ? texels / pixels : 0.0f; };
    if (!Sliced(quad)) return std::max(ratio(sprite.x, width), ratio(sprite.y, height));
    // Each column and row of the nine: its picture's pixels against the screen's.
    const SliceLayout l = SliceLayoutOf(quad, textureSize);
    // The whole-sprite ratio would mislead here. A 64-pixel square sprite with borders of 16 at
    // scale 1 on a 32-pixel square rect would give 2, yet its borders are drawn at 1 and its
    // middle is empty, so the answer is 1.
    float most = 0.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        most = std::max(most, ratio((l.us[i + 1] - l.us[i]) * l.spritePixels.x, (l.s[i + 1] - l.s[i]) * l.width));
        most = std::max(most, ratio((l.vt[i + 1] - l.vt[i]) * l.spritePixels.y, (l.t[i + 1] - l.t[i]) * l.height));
    }
    return most;
}

}  // namespace platform::gl
