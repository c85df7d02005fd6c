#include "platform/gl/ui_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::gl {

namespace {

constexpr float kPi = 3.14159265358979f;

struct RadialShape {
    glm::vec2 centre;
    float startDegrees;  // where a clockwise fill starts
    float sweepDegrees;
};

RadialShape RadialFor(engine::FillMethod method, int origin) {
    const int o = ((origin % 4) + 4) % 4;
    const float k = static_cast<float>(o);
    switch (method) {
        case engine::FillMethod::Radial90: {
            // Bottom left, top left, top right, bottom right.
            static constexpr std::array<glm::vec2, 4> centres{{{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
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

glm::vec2 RayToSquareEdge(glm::vec2 from, float degrees) {
    const float radians = degrees * kPi / 180.0f;
    const glm::vec2 d{std::cos(radians), std::sin(radians)};
    float t = 1e9f;
    for (int axis = 0; axis < 2; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) continue;
        const float bound = d[axis] > 0.0f ? 1.0f : 0.0f;
        const float hit = (bound - from[axis]) / d[axis];
        if (hit >= 0.0f) t = std::min(t, hit);
    }
    if (t > 1e8f) t = 0.0f;
    return glm::clamp(from + d * t, glm::vec2(0.0f), glm::vec2(1.0f));
}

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
        if (glm::length(toCorner) < 1e-6f) continue;
        const float angle = std::atan2(toCorner.y, toCorner.x) * 180.0f / kPi;
        float delta = std::fmod((angle - start) * direction, 360.0f);
        if (delta < 0.0f) delta += 360.0f;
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

Vertex MakeVertex(const engine::UiQuad& quad, glm::vec2 st, glm::vec2 uvSt, bool flipV) {
    return {glm::vec3(CornerPoint(quad.corners, st), 0.0f), TextureUv(quad.uvRect, uvSt, flipV), quad.color};
}

void AppendFan(const engine::UiQuad& quad, const std::vector<glm::vec2>& polygon, bool flipV,
               std::vector<Vertex>& out) {
    for (std::size_t i = 1; i + 1 < polygon.size(); ++i) {
        out.push_back(MakeVertex(quad, polygon[0], polygon[0], flipV));
        out.push_back(MakeVertex(quad, polygon[i], polygon[i], flipV));
        out.push_back(MakeVertex(quad, polygon[i + 1], polygon[i + 1], flipV));
    }
}

void AppendNineSlice(const engine::UiQuad& quad, glm::vec2 textureSize, bool flipV, std::vector<Vertex>& out) {
    const float width = glm::length(quad.corners[1] - quad.corners[0]);
    const float height = glm::length(quad.corners[3] - quad.corners[0]);
    const glm::vec2 spritePixels = glm::max(textureSize * glm::vec2(quad.uvRect.z, quad.uvRect.w), glm::vec2(1.0f));
    const float ppu = quad.pixelsPerUnit > 0.0f ? quad.pixelsPerUnit : 1.0f;
    float left = quad.border.x * ppu, top = quad.border.y * ppu;
    float right = quad.border.z * ppu, bottom = quad.border.w * ppu;
    // A rect smaller than its borders squeezes them rather than folding over.
    if (left + right > width && left + right > 0.0f) {
        const float k = width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > height && top + bottom > 0.0f) {
        const float k = height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const auto safe = [](float part, float whole) { return whole > 0.0f ? part / whole : 0.0f; };
    const std::array<float, 4> s{0.0f, safe(left, width), 1.0f - safe(right, width), 1.0f};
    const std::array<float, 4> t{0.0f, safe(bottom, height), 1.0f - safe(top, height), 1.0f};
    const std::array<float, 4> us{0.0f, quad.border.x / spritePixels.x, 1.0f - quad.border.z / spritePixels.x, 1.0f};
    const std::array<float, 4> vt{0.0f, quad.border.w / spritePixels.y, 1.0f - quad.border.y / spritePixels.y, 1.0f};
    for (std::size_t j = 0; j < 3; ++j) {
        for (std::size_t i = 0; i < 3; ++i) {
            if (s[i + 1] - s[i] <= 0.0f || t[j + 1] - t[j] <= 0.0f) continue;
            const Vertex a = MakeVertex(quad, {s[i], t[j]}, {us[i], vt[j]}, flipV);
            const Vertex b = MakeVertex(quad, {s[i + 1], t[j]}, {us[i + 1], vt[j]}, flipV);
            const Vertex c = MakeVertex(quad, {s[i + 1], t[j + 1]}, {us[i + 1], vt[j + 1]}, flipV);
            const Vertex d = MakeVertex(quad, {s[i], t[j + 1]}, {us[i], vt[j + 1]}, flipV);
            out.insert(out.end(), {a, b, c, a, c, d});
        }
    }
}

}  // namespace

glm::vec2 CornerPoint(const std::array<glm::vec2, 4>& corners, glm::vec2 st) {
    const glm::vec2 bottom = glm::mix(corners[3], corners[2], st.x);
    const glm::vec2 top = glm::mix(corners[0], corners[1], st.x);
    return glm::mix(bottom, top, st.y);
}

std::vector<glm::vec2> FilledPolygon(engine::FillMethod method, int fillOrigin, float fillAmount, bool clockwise) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount <= 0.0f) return {};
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

void AppendUiQuad(const engine::UiQuad& quad, glm::vec2 textureSize, bool flipV, std::vector<Vertex>& out) {
    if (quad.filled) {
        AppendFan(quad, FilledPolygon(quad.fillMethod, quad.fillOrigin, quad.fillAmount, quad.fillClockwise), flipV,
                  out);
        return;
    }
    const bool sliced = quad.texture && (quad.border.x > 0 || quad.border.y > 0 || quad.border.z > 0 || quad.border.w > 0);
    if (sliced) {
        AppendNineSlice(quad, textureSize, flipV, out);
        return;
    }
    AppendFan(quad, {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, flipV, out);
}

}  // namespace platform::gl
