/*
 * Builds the primitive shapes as triangle meshes and parses OBJ text into the same MeshData.
 * Shapes go through a MeshBuilder, which collects vertices, orients triangles and hands over the
 * finished mesh; round shapes also carry a chain of coarser versions. Primitives::Get builds each
 * shape on its first request and shares it afterwards. ParseObjMesh gathers the attributes and
 * faces first, then writes the vertices grouped by material. Both routes call ComputeBounds once
 * the positions are complete.
 */
#include "engine/scene3d/mesh.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/util/math.h"

namespace engine {
namespace {

// Round shapes come in three levels of detail: segments around, rings from
// pole to pole (per half for the capsule), and the size on screen in pixels
// below which the next, coarser level is drawn instead. At those sizes the
// coarser outline stays within a pixel of the true round one: n segments
// leave out at most r (1 - cos(pi / n)) of a radius of r pixels, 0.95 pixels
// for 12 at 56 pixels across and 0.91 for 8 at 24.
struct Detail {
    int segments;
    int rings;
    float coarserBelowPixels;
};
// Finest first, as Round walks the table by index. The last threshold is never read, because no
// coarser level follows it.
constexpr std::array<Detail, 3> DETAILS{{{24, 16, 56.0f}, {12, 8, 24.0f}, {8, 4, 0.0f}}};

// Collects one mesh. Positions, normals and UVs grow together, so one index, the value Vertex
// returns, serves all three. Finish moves the data out, so each mesh needs its own builder.
class MeshBuilder {
public:
    std::uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(n);
        mesh_.uvs.push_back(uv);
        return static_cast<std::uint32_t>(mesh_.positions.size() - 1);
    }

    // Keeps the triangle counter-clockwise on screen seen from its front: with
    // +Z into the screen that is a winding whose cross product points away
    // from the side its normals face.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3& pa = mesh_.positions[a];
        const glm::vec3 cross = glm::cross(mesh_.positions[b] - pa, mesh_.positions[c] - pa);
        if (glm::dot(cross, cross) < 1e-14f) return;  // degenerate (a cone's tip)
        // The summed vertex normals tell which side is the front, so callers may pass the corners
        // in either direction. For the box's front face, top-left, top-right and bottom-right give
        // a cross product of (0, 0, -1), the same side as the normal, so the last two corners are
        // swapped.
        const glm::vec3 facing = mesh_.normals[a] + mesh_.normals[b] + mesh_.normals[c];
        if (glm::dot(cross, facing) > 0.0f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }

    // The corners must follow the outline in order, since the quad is split along the diagonal
    // from a to c.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat face centred on `centre`, spanning `right` and `up` half-extents.
    void Face(const glm::vec3& centre, const glm::vec3& right, const glm::vec3& up) {
        // With `right` along +X and `up` along +Y this gives -Z. Negating one of the two vectors
        // turns the face round, which is how the box gets its opposite sides.
        const glm::vec3 normal = glm::normalize(glm::cross(up, right));  // left-handed: toward the viewer
        const std::uint32_t tl = Vertex(centre - right + up, normal, {0.0f, 1.0f});
        const std::uint32_t tr = Vertex(centre + right + up, normal, {1.0f, 1.0f});
        const std::uint32_t br = Vertex(centre + right - up, normal, {1.0f, 0.0f});
        const std::uint32_t bl = Vertex(centre - right - up, normal, {0.0f, 0.0f});
        Quad(tl, tr, br, bl);
    }

    // One ring of a lathed shape. `v` runs from 0 at the top to 1 at the bottom; Lathe flips it to
    // the mesh's upward direction.
    struct ProfilePoint {
        float radius;
        float y;
        glm::vec2 normal;  // (outward, up)
        float v;
    };

    // Revolves a profile (top to bottom) around the Y axis in `segments` steps.
    void Lathe(const std::vector<ProfilePoint>& profile, int segments) {
        // Vertices may already be present from an earlier part, so ring indices are counted from
        // here.
        const std::uint32_t first = static_cast<std::uint32_t>(mesh_.positions.size());
        // One column more than there are segments: the first and last columns share their
        // positions but need u = 0 and u = 1, or the texture would run backwards across the seam.
        const std::uint32_t stride = static_cast<std::uint32_t>(segments) + 1;
        for (const ProfilePoint& p : profile) {
            for (int s = 0; s <= segments; ++s) {
                const float u = static_cast<float>(s) / static_cast<float>(segments);
                const float angle = u * 2.0f * Mathf::PI;
                // The turn starts at -Z and reaches +X at u = 0.25.
                const glm::vec3 around(std::sin(angle), 0.0f, -std::cos(angle));
                const glm::vec3 n = glm::normalize(around * p.normal.x + glm::vec3(0.0f, p.normal.y, 0.0f));
                Vertex(around * p.radius + glm::vec3(0.0f, p.y, 0.0f), n, {u, 1.0f - p.v});
            }
        }
        // Joins each ring to the one below it. With 12 segments the stride is 13, so vertex a has
        // a + 1 beside it and a + 13 beneath it. Where a ring has radius 0, one triangle of each
        // quad collapses and Triangle drops it.
        for (std::uint32_t r = 0; r + 1 < profile.size(); ++r) {
            for (std::uint32_t s = 0; s + 1 < stride; ++s) {
                const std::uint32_t a = first + r * stride + s;
                Quad(a, a + 1, a + stride + 1, a + stride);
            }
        }
    }

    // A disc at height y facing up (+1) or down (-1).
    void Disc(float radius, float y, float facing, int segments) {
        // A fan around a centre vertex. The rim gets vertices of its own even where a side wall
        // already has some there, because the cap's normal differs from the wall's and sharing
        // would smooth the edge.
        const glm::vec3 n(0.0f, facing, 0.0f);
        const std::uint32_t centre = Vertex({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        std::uint32_t previous = 0;
        for (int s = 0; s <= segments; ++s) {
            const float angle = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * Mathf::PI;
            const glm::vec2 c(std::sin(angle), -std::cos(angle));
            const std::uint32_t v = Vertex({c.x * radius, y, c.y * radius}, n, {0.5f + c.x * 0.5f, 0.5f + c.y * 0.5f});
            if (s > 0) Triangle(centre, previous, v);
            previous = v;
        }
    }

    MeshPtr Finish(bool closed = false) {
        // Must come before the move below, which empties the builder's mesh.
        ComputeBounds(mesh_);
        mesh_.closed = closed;
        return std::make_shared<const MeshData>(std::move(mesh_));
    }

    // A closed round shape at `level` of detail, with its coarser levels behind it.
    // `straight`: its sides run straight along Y, so its width alone picks its level.
    template <class Build>
    static MeshPtr Round(const Build& build, bool straight = false, std::size_t level = 0) {
        MeshBuilder b;
        build(b, DETAILS[level]);
        b.mesh_.detailSize = straight ? MeshData::DetailSize::Width : MeshData::DetailSize::LargestSide;
        if (level + 1 < DETAILS.size()) {
            // Each level gets a fresh builder and the same `build` function, so the chain runs
            // from 24 segments to 12 and then 8, where the recursion ends with no coarser mesh.
            b.mesh_.coarser = Round(build, straight, level + 1);
            b.mesh_.coarserBelowPixels = DETAILS[level].coarserBelowPixels;
        }
        return b.Finish(true);
    }

private:
    MeshData mesh_;
};

// Latitude rings of a hemisphere or sphere of `radius`, from angle `from` to
// `to` (0 = top pole, pi = bottom), shifted by `dy`, with v from vFrom to vTo.
void AddSphereRings(std::vector<MeshBuilder::ProfilePoint>& out, float radius, float from, float to, float dy,
                    float vFrom, float vTo, int rings) {
    // Both ends are included, giving rings + 1 points. On a sphere the unit normal is also the
    // direction from the centre: for radius 0.5 and 16 rings, r = 8 has the angle pi / 2, normal
    // (1, 0), radius 0.5 and height 0.
    for (int r = 0; r <= rings; ++r) {
        const float t = static_cast<float>(r) / static_cast<float>(rings);
        const float angle = from + (to - from) * t;
        const glm::vec2 n(std::sin(angle), std::cos(angle));
        out.push_back({radius * n.x, radius * n.y + dy, n, vFrom + (vTo - vFrom) * t});
    }
}

// Each face has four vertices of its own, 24 in all, so normals stay flat and every side shows the
// whole texture.
MeshPtr BuildBox() {
    MeshBuilder b;
    const float h = 0.5f;
    b.Face({0, 0, -h}, {h, 0, 0}, {0, h, 0});   // front, toward -Z
    b.Face({0, 0, h}, {-h, 0, 0}, {0, h, 0});   // back
    b.Face({h, 0, 0}, {0, 0, h}, {0, h, 0});    // right
    b.Face({-h, 0, 0}, {0, 0, -h}, {0, h, 0});  // left
    b.Face({0, h, 0}, {h, 0, 0}, {0, 0, h});    // top
    b.Face({0, -h, 0}, {h, 0, 0}, {0, 0, -h});  // bottom
    return b.Finish(true);
}

MeshPtr BuildQuad() {
    MeshBuilder b;
    // Shows its front toward -Z. It is left open, so Finish gets its default of not closed.
    b.Face({0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0});
    return b.Finish();
}

MeshPtr BuildPlane() {
    MeshBuilder b;
    // Taking +Z as the face's `up` turns the normal to +Y; half-extents of 5 make the 10 x 10
    // size.
    b.Face({0, 0, 0}, {5.0f, 0, 0}, {0, 0, 5.0f});
    return b.Finish();
}

MeshPtr BuildCylinder() {
    return MeshBuilder::Round([](MeshBuilder& b, const Detail& detail) {
        // The wall's two rings have purely outward normals, and the discs close the ends with
        // vertical ones. At the finest level that is 50 wall vertices and 26 for each disc.
        b.Lathe({{0.5f, 1.0f, {1, 0}, 0.0f}, {0.5f, -1.0f, {1, 0}, 1.0f}}, detail.segments);
        b.Disc(0.5f, 1.0f, 1.0f, detail.segments);
        b.Disc(0.5f, -1.0f, -1.0f, detail.segments);
    }, true);
}

MeshPtr BuildSphere() {
    return MeshBuilder::Round([](MeshBuilder& b, const Detail& detail) {
        std::vector<MeshBuilder::ProfilePoint> profile;
        // The profile runs from pole to pole, so no discs are needed to close the shape.
        AddSphereRings(profile, 0.5f, 0.0f, Mathf::PI, 0.0f, 0.0f, 1.0f, detail.rings);
        b.Lathe(profile, detail.segments);
    });
}

MeshPtr BuildCapsule() {
    return MeshBuilder::Round([](MeshBuilder& b, const Detail& detail) {
        std::vector<MeshBuilder::ProfilePoint> profile;
        // The detail table gives 8, 4 and 2 rings per half; the lower limit keeps a hemisphere
        // from becoming a plain cone if fewer are asked for.
        const int half = std::max(2, detail.rings / 2);
        // The halves are centred at y = 0.5 and y = -0.5. Their equator rings follow each other in
        // the profile, so Lathe joins them into the straight wall, with v from 0.25 to 0.75
        // measured from the top.
        AddSphereRings(profile, 0.5f, 0.0f, Mathf::PI / 2, 0.5f, 0.0f, 0.25f, half);
        AddSphereRings(profile, 0.5f, Mathf::PI / 2, Mathf::PI, -0.5f, 0.75f, 1.0f, half);
        b.Lathe(profile, detail.segments);
    });
}

MeshPtr BuildCone() {
    return MeshBuilder::Round([](MeshBuilder& b, const Detail& detail) {
        // The side's normal leans up by the slope: radius 0.5 over height 1.
        const glm::vec2 slant = glm::normalize(glm::vec2(1.0f, 0.5f));
        // The tip is a whole ring of coincident vertices, one per column, so each can carry the
        // normal of its own direction.
        b.Lathe({{0.0f, 0.5f, slant, 0.0f}, {0.5f, -0.5f, slant, 1.0f}}, detail.segments);
        b.Disc(0.5f, -0.5f, -1.0f, detail.segments);
    }, true);
}

// One corner of a face, as 1-based indices into the lists read so far; 0 means the corner gave no
// such index.
struct ObjCorner {
    int position = 0;
    int uv = 0;
    int normal = 0;
};

// Resolves an OBJ index against the `count` entries read so far, so a face can refer only to
// earlier lines. With 8 entries, "3" gives 3 and "-1" gives 8; "0", "9", "-9" and "3x" fail. `out`
// is written only on success.
bool ParseIndex(std::string_view text, int count, int& out) {
    if (text.empty()) return false;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value == 0) return false;
    const int index = value > 0 ? value - 1 : count + value;
    if (index < 0 || index >= count) return false;
    out = index + 1;  // 1-based, 0 = none
    return true;
}

// Reads `count` finite numbers and leaves the rest of the line unread, so extra values are
// ignored. On failure `out` may be partly filled.
bool ParseFloats(std::istringstream& in, float* out, int count) {
    for (int i = 0; i < count; ++i) {
        if (!(in >> out[i]) || !std::isfinite(out[i])) return false;
    }
    return true;
}

}  // namespace

namespace Primitives {

MeshPtr Get(PrimitiveType type) {
    static std::mutex lock;
    static std::map<PrimitiveType, MeshPtr> cache;
    // Held while building too, so two threads asking for the same shape cannot both build it.
    const std::lock_guard guard(lock);
    MeshPtr& slot = cache[type];
    if (slot) return slot;
    switch (type) {
        case PrimitiveType::Box: slot = BuildBox(); break;
        case PrimitiveType::Quad: slot = BuildQuad(); break;
        case PrimitiveType::Plane: slot = BuildPlane(); break;
        case PrimitiveType::Cylinder: slot = BuildCylinder(); break;
        case PrimitiveType::Sphere: slot = BuildSphere(); break;
        case PrimitiveType::Capsule: slot = BuildCapsule(); break;
        case PrimitiveType::Cone: slot = BuildCone(); break;
    }
    return slot;
}

// The match is exact, including case; `type` keeps its value when the name is unknown.
bool FromName(std::string_view name, PrimitiveType& type) {
    static const std::array<std::pair<std::string_view, PrimitiveType>, 7> names{{
        {"box", PrimitiveType::Box},
        {"quad", PrimitiveType::Quad},
        {"plane", PrimitiveType::Plane},
        {"cylinder", PrimitiveType::Cylinder},
        {"sphere", PrimitiveType::Sphere},
        {"capsule", PrimitiveType::Capsule},
        {"cone", PrimitiveType::Cone},
    }};
    for (const auto& [n, t] : names) {
        if (n == name) {
            type = t;
            return true;
        }
    }
    return false;
}

}  // namespace Primitives

void ComputeBounds(MeshData& mesh) {
    if (mesh.positions.empty()) {
        mesh.boundsMin = mesh.boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starts from a real vertex, because starting from zero would stretch the box of an off-centre
    // mesh to the origin.
    mesh.boundsMin = mesh.boundsMax = mesh.positions.front();
    for (const glm::vec3& p : mesh.positions) {
        mesh.boundsMin = glm::min(mesh.boundsMin, p);
        mesh.boundsMax = glm::max(mesh.boundsMax, p);
    }
}

// Works in two passes: the lines fill attribute lists and triangles per material, then every
// material's triangles are written out together, as a sub-mesh must be one unbroken index range.
// The first bad line ends the parse with its number in the error.
LoadResult<MeshData> ParseObjMesh(std::string_view text, const std::string& file) {
    std::vector<glm::vec3> positions, normals;
    std::vector<glm::vec2> uvs;
    MeshData mesh;
    std::map<std::string, std::vector<std::array<ObjCorner, 3>>> byMaterial;
    // The map sorts by name, so this list keeps the order of first use that decides the slots. The
    // empty name collects faces that come before any `usemtl`.
    std::vector<std::string> materialOrder{""};
    std::string material;
    byMaterial[material];

    std::istringstream lines{std::string(text)};
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        return LoadResult<MeshData>::Fail(file + ":" + std::to_string(lineNumber) + ": " + why);
    };
    while (std::getline(lines, line)) {
        ++lineNumber;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream in(line);
        std::string keyword;
        if (!(in >> keyword)) continue;
        if (keyword == "v") {
            float p[3];
            if (!ParseFloats(in, p, 3)) return fail("a vertex needs three numbers");
            positions.emplace_back(p[0], p[1], p[2]);
        } else if (keyword == "vt") {
            float t[2];
            if (!ParseFloats(in, t, 2)) return fail("a texture coordinate needs two numbers");
            uvs.emplace_back(t[0], t[1]);
        } else if (keyword == "vn") {
            float n[3];
            if (!ParseFloats(in, n, 3)) return fail("a normal needs three numbers");
            const glm::vec3 v(n[0], n[1], n[2]);
            // A zero-length normal cannot be normalised, so it becomes straight up.
            normals.push_back(glm::length(v) > 0.0f ? glm::normalize(v) : glm::vec3(0.0f, 1.0f, 0.0f));
        } else if (keyword == "f") {
            std::vector<ObjCorner> corners;
            std::string token;
            while (in >> token) {
                ObjCorner c;
                const auto s1 = token.find('/');
                const std::string_view all(token);
                const std::string_view pv = all.substr(0, s1);
                if (!ParseIndex(pv, static_cast<int>(positions.size()), c.position)) {
                    return fail("bad vertex index \"" + token + "\"");
                }
                if (s1 != std::string::npos) {
                    const auto s2 = token.find('/', s1 + 1);
                    // Empty for the form `i//n`: in "5//2" the slashes are at 1 and 2, leaving no
                    // characters between them, and the corner keeps uv 0.
                    const std::string_view tv = all.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
                    if (!tv.empty() && !ParseIndex(tv, static_cast<int>(uvs.size()), c.uv)) {
                        return fail("bad texture index \"" + token + "\"");
                    }
                    // A second slash promises a normal, so "1/2/" is an error, while an empty
                    // texture index is allowed.
                    if (s2 != std::string::npos &&
                        !ParseIndex(all.substr(s2 + 1), static_cast<int>(normals.size()), c.normal)) {
                        return fail("bad normal index \"" + token + "\"");
                    }
                }
                corners.push_back(c);
            }
            if (corners.size() < 3) return fail("a face needs at least three corners");
            auto& faces = byMaterial[material];
            // Splits the face into a fan from its first corner, which suits convex outlines: five
            // corners give (0, 1, 2), (0, 2, 3) and (0, 3, 4).
            for (std::size_t i = 1; i + 1 < corners.size(); ++i) faces.push_back({corners[0], corners[i], corners[i + 1]});
        } else if (keyword == "usemtl") {
            in >> material;
            // A material named again later adds to its earlier group and keeps its slot.
            if (!byMaterial.contains(material)) {
                byMaterial[material];
                materialOrder.push_back(material);
            }
        }
    }

    for (const std::string& name : materialOrder) {
        const auto& faces = byMaterial[name];
        // A material without faces takes no slot, so later ones move up.
        if (faces.empty()) continue;
        SubMesh sub;
        sub.firstIndex = static_cast<std::uint32_t>(mesh.indices.size());
        for (const auto& face : faces) {
            const glm::vec3 a = positions[face[0].position - 1];
            // The third corner comes before the second here because the winding makes the usual
            // order point away from the front.
            const glm::vec3 flat = glm::cross(positions[face[2].position - 1] - a, positions[face[1].position - 1] - a);
            const glm::vec3 flatNormal = glm::length(flat) > 0.0f ? glm::normalize(flat) : glm::vec3(0.0f, 1.0f, 0.0f);
            for (const ObjCorner& c : face) {
                // Every corner becomes a new vertex, even if another face uses the same one, so
                // flat normals and differing UVs never clash.
                mesh.positions.push_back(positions[c.position - 1]);
                mesh.normals.push_back(c.normal ? normals[c.normal - 1] : flatNormal);
                mesh.uvs.push_back(c.uv ? uvs[c.uv - 1] : glm::vec2(0.0f));
                mesh.indices.push_back(static_cast<std::uint32_t>(mesh.positions.size() - 1));
            }
        }
        sub.indexCount = static_cast<std::uint32_t>(mesh.indices.size()) - sub.firstIndex;
        mesh.subMeshes.push_back(sub);
    }
    if (mesh.indices.empty()) return LoadResult<MeshData>::Fail(file + ": the mesh has no faces");
    // An empty list stands for one slot covering the whole mesh, which MeshRenderer::AppendDraws
    // counts as 1.
    if (mesh.subMeshes.size() == 1) mesh.subMeshes.clear();
    ComputeBounds(mesh);
    return {std::make_shared<const MeshData>(std::move(mesh)), {}};
}

void RegisterMeshLoader(Resources& resources) {
    resources.RegisterLoader<MeshData>({".obj"}, [](std::span<const std::uint8_t> bytes, const std::string& file) {
        return ParseObjMesh(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), file);
    });
}

}  // namespace engine
