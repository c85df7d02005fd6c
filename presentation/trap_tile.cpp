#include "presentation/trap_tile.h"

#include <array>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/transform.h"
#include "engine/scene3d/layer_mask.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/mesh.h"
#include "engine/scene3d/renderer.h"
#include "presentation/trap.h"

namespace Pendra {

namespace {

constexpr float RIM = 0.07f;
constexpr float RIM_HEIGHT = 0.05f;
constexpr float DOOR_THICKNESS = 0.05f;
constexpr float HOLE_DEPTH = 0.6f;
// The card: a wooden board with the portrait set in its front face.
constexpr float CARD_WIDTH_SHARE = 0.86f;  // of the door's width
constexpr float CARD_ASPECT = 1.25f;       // height over width, as the portraits
constexpr float CARD_THICKNESS = 0.05f;
constexpr float CARD_BORDER = 0.05f;
const glm::vec4 RIM_COLOR{0.22f, 0.14f, 0.08f, 1.0f};
const glm::vec4 HOLE_COLOR{0.03f, 0.02f, 0.02f, 1.0f};
// A tile smaller than this on screen (pixels across) is drawn without the
// rim's and the boards' thin sides, which cover less than a pixel there.
constexpr float COARSE_BELOW_PIXELS = 24.0f;

// The faces of a box, by the way they face.
enum Faces : unsigned {
    TOP = 1u, BOTTOM = 2u, RIGHT = 4u, LEFT = 8u, BACK = 16u, FRONT = 32u,
    ALL_FACES = 63u
};

// Builds meshes part by part; each part goes to one material slot.
class MeshBuilder {
public:
    explicit MeshBuilder(int slots) : indices_(static_cast<std::size_t>(slots)) {}

    // A rectangle seen from the side `normal` points to, wound as the
    // engine's primitives are; its picture spans it upright.
    void AddFace(int slot, const glm::vec3& centre, const glm::vec3& normal, const glm::vec3& up, float halfRight,
                 float halfUp) {
        const glm::vec3 right = glm::cross(up, -normal);
        const std::array<glm::vec3, 4> corners{centre - right * halfRight - up * halfUp,
                                               centre + right * halfRight - up * halfUp,
                                               centre + right * halfRight + up * halfUp,
                                               centre - right * halfRight + up * halfUp};
        // The renderer reads v = 1 as the top row of a picture, as the
        // engine's own primitives do.
        const std::array<glm::vec2, 4> uvs{glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
        const auto first = static_cast<std::uint32_t>(mesh_.positions.size());
        for (std::size_t i = 0; i < 4; ++i) {
            mesh_.positions.push_back(glm::vec3(transform_ * glm::vec4(corners[i], 1.0f)));
            mesh_.normals.push_back(glm::normalize(glm::vec3(transform_ * glm::vec4(normal, 0.0f))));
            mesh_.uvs.push_back(uvs[i]);
        }
        auto& list = indices_[static_cast<std::size_t>(slot)];
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) list.push_back(first + i);
    }

    void AddBox(int slot, const glm::vec3& low, const glm::vec3& high, unsigned faces = ALL_FACES) {
        const glm::vec3 c = (low + high) * 0.5f;
        const glm::vec3 h = (high - low) * 0.5f;
        const glm::vec3 x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
        if (faces & TOP) AddFace(slot, c + y * h.y, y, z, h.x, h.z);
        if (faces & BOTTOM) AddFace(slot, c - y * h.y, -y, -z, h.x, h.z);
        if (faces & RIGHT) AddFace(slot, c + x * h.x, x, y, h.z, h.y);
        if (faces & LEFT) AddFace(slot, c - x * h.x, -x, y, h.z, h.y);
        if (faces & BACK) AddFace(slot, c + z * h.z, z, y, h.x, h.y);
        if (faces & FRONT) AddFace(slot, c - z * h.z, -z, y, h.x, h.y);
    }

    // Parts added from now on are placed by `m`.
    void SetTransform(const glm::mat4& m) { transform_ = m; }

    // `closed`: whichever way the tile turns, the back faces hide behind front ones.
    engine::MeshPtr Finish(bool closed = false, engine::MeshPtr coarser = nullptr) {
        mesh_.closed = closed;
        if (coarser) {
            mesh_.coarser = std::move(coarser);
            mesh_.coarserBelowPixels = COARSE_BELOW_PIXELS;
        }
        for (const auto& list : indices_) {
            engine::SubMesh sub;
            sub.firstIndex = static_cast<std::uint32_t>(mesh_.indices.size());
            sub.indexCount = static_cast<std::uint32_t>(list.size());
            mesh_.indices.insert(mesh_.indices.end(), list.begin(), list.end());
            mesh_.subMeshes.push_back(sub);
        }
        engine::ComputeBounds(mesh_);
        return std::make_shared<const engine::MeshData>(std::move(mesh_));
    }

private:
    engine::MeshData mesh_;
    std::vector<std::vector<std::uint32_t>> indices_;
    glm::mat4 transform_{1.0f};
};

// The rim: four bars on the board, `faces` of each. It is never seen from
// below, and the ends of the side bars lie against the inner faces of the
// front and back ones: those faces never show and are never built.
engine::MeshPtr RimMesh(const glm::vec2& size, unsigned faces) {
    MeshBuilder builder(1);
    const float hx = size.x * 0.5f;
    const float hz = size.y * 0.5f;
    const unsigned across = faces & ~BOTTOM, sides = faces & ~(BOTTOM | BACK | FRONT);
    builder.AddBox(0, {-hx, 0.0f, -hz}, {hx, RIM_HEIGHT, -hz + RIM}, across);
    builder.AddBox(0, {-hx, 0.0f, hz - RIM}, {hx, RIM_HEIGHT, hz}, across);
    builder.AddBox(0, {-hx, 0.0f, -hz + RIM}, {-hx + RIM, RIM_HEIGHT, hz - RIM}, sides);
    builder.AddBox(0, {hx - RIM, 0.0f, -hz + RIM}, {hx, RIM_HEIGHT, hz - RIM}, sides);
    // Far away only its top shows.
    return faces == ALL_FACES ? builder.Finish(true, RimMesh(size, TOP)) : builder.Finish(true);
}

engine::MeshPtr HoleMesh(const glm::vec2& size) {
    MeshBuilder builder(1);
    builder.AddFace(0, {0.0f, -HOLE_DEPTH, 0.0f}, {0, 1, 0}, {0, 0, 1}, size.x * 0.5f - RIM, size.y * 0.5f - RIM);
    return builder.Finish();
}

// Every tile of a board has the same size, and a hall holds hundreds of them:
// meshes are read-only once built, so each shape is built once and shared.
template <typename Key, typename Build>
engine::MeshPtr SharedMesh(const Key& key, Build build) {
    static std::mutex guard;
    static std::map<Key, engine::MeshPtr> built;
    const std::lock_guard<std::mutex> lock(guard);
    auto found = built.find(key);
    if (found == built.end()) found = built.emplace(key, build()).first;
    return found->second;
}

void AddPart(engine::SceneObject& parent, const char* name, engine::MeshPtr mesh, const glm::vec4& color) {
    engine::SceneObject& part = parent.CreateChild(name);
    part.AddComponent<engine::MeshFilter>(std::move(mesh));
    part.AddComponent<engine::MeshRenderer>().sharedMaterials = {engine::MakeMaterial(color, name)};
}

// The door and its card; `fine` with every side, else only the faces that are
// more than a sliver at a distance (the door's two sides can both face the
// eye as it swings open, the card's front and back each from one side).
engine::MeshPtr DoorAndCard(const glm::vec2& size, float cardLean, bool fine) {
    MeshBuilder builder(TrapTile::SLOTS);
    // The door hangs from its hinge at the pivot and reaches toward the player.
    // It has a slot of its own, so the tints of the card (a named card's
    // highlight, the blink before a fall, the special frames) stay on the card.
    const float doorWidth = size.x - 2.0f * RIM;
    const float doorDepth = size.y - 2.0f * RIM;
    builder.AddBox(TrapTile::DOOR_SLOT, {-doorWidth * 0.5f, -DOOR_THICKNESS, -doorDepth}, {doorWidth * 0.5f, 0.0f, 0.0f},
                   fine ? ALL_FACES : TOP | BOTTOM);

    const float cardWidth = doorWidth * CARD_WIDTH_SHARE;
    const float faceWidth = cardWidth - 2.0f * CARD_BORDER;
    const float faceHeight = faceWidth * CARD_ASPECT;
    const float cardHeight = faceHeight + 2.0f * CARD_BORDER;
    const glm::mat4 stand = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 0.0f, -doorDepth * 0.5f)) *
                            glm::mat4_cast(engine::EulerToQuat({cardLean, 0.0f, 0.0f}));
    builder.SetTransform(stand);
    builder.AddBox(TrapTile::FRAME_SLOT, {-cardWidth * 0.5f, 0.0f, -CARD_THICKNESS * 0.5f},
                   {cardWidth * 0.5f, cardHeight, CARD_THICKNESS * 0.5f}, fine ? ALL_FACES : FRONT | BACK | TOP);
    // The face sits a hair in front of the board so it never fights with it.
    builder.AddFace(TrapTile::PORTRAIT_SLOT, {0.0f, cardHeight * 0.5f, -CARD_THICKNESS * 0.5f - 0.004f}, {0, 0, -1}, {0, 1, 0},
                    faceWidth * 0.5f, faceHeight * 0.5f);
    // The face's back lies inside the card's board, which hides it.
    return builder.Finish(true, fine ? DoorAndCard(size, cardLean, false) : nullptr);
}

}  // namespace

engine::MeshPtr TrapTile::ModelMesh(const glm::vec2& size, float cardLean) {
    return DoorAndCard(size, cardLean, true);
}

engine::MeshPtr TrapTile::CardMesh(const glm::vec2& size) {
    MeshBuilder builder(2);
    const float cardWidth = (size.x - 2.0f * RIM) * CARD_WIDTH_SHARE;
    const float faceWidth = cardWidth - 2.0f * CARD_BORDER;
    const float faceHeight = faceWidth * CARD_ASPECT;
    const float cardHeight = faceHeight + 2.0f * CARD_BORDER;
    builder.AddBox(0, {-cardWidth * 0.5f, 0.0f, -CARD_THICKNESS * 0.5f}, {cardWidth * 0.5f, cardHeight, CARD_THICKNESS * 0.5f});
    builder.AddFace(1, {0.0f, cardHeight * 0.5f, -CARD_THICKNESS * 0.5f - 0.004f}, {0, 0, -1}, {0, 1, 0},
                    faceWidth * 0.5f, faceHeight * 0.5f);
    return builder.Finish();
}

float TrapTile::CardHeight(const glm::vec2& size) {
    const float faceWidth = (size.x - 2.0f * RIM) * CARD_WIDTH_SHARE - 2.0f * CARD_BORDER;
    return faceWidth * CARD_ASPECT + 2.0f * CARD_BORDER;
}

Trap& TrapTile::Build(engine::SceneObject& tile, const Look& look) {
    const std::pair<float, float> size{look.size.x, look.size.y};
    AddPart(tile, RIM_NAME, SharedMesh(std::make_tuple(0, size), [&] { return RimMesh(look.size, ALL_FACES); }), RIM_COLOR);
    AddPart(tile, HOLE_NAME, SharedMesh(std::make_tuple(1, size), [&] { return HoleMesh(look.size); }), HOLE_COLOR);

    engine::SceneObject& pivot = tile.CreateChild(PIVOT_NAME);
    const int layer = engine::LayerMask::DefineLayer(Trap::LAYER_NAME);
    if (layer >= 0) pivot.layer = layer;
    pivot.transform().SetLocalPosition({0.0f, RIM_HEIGHT * 0.5f, look.size.y * 0.5f - RIM});

    engine::SceneObject& model = pivot.CreateChild(Trap::MODEL_NAME);
    model.layer = pivot.layer;
    model.AddComponent<engine::MeshFilter>(
        SharedMesh(std::make_tuple(size, look.cardLean), [&] { return ModelMesh(look.size, look.cardLean); }));
    auto frame = engine::MakeMaterial(look.wood ? glm::vec4(1.0f) : PLAIN_WOOD, "trap frame");
    frame->mainTexture = look.wood;
    // The portrait is shown as drawn: no shading, so every card reads alike.
    auto portrait = engine::MakeMaterial(glm::vec4(1.0f), "trap portrait");
    portrait->lit = false;
    auto door = engine::MakeMaterial(look.wood ? glm::vec4(1.0f) : PLAIN_WOOD, "trap door");
    door->mainTexture = look.wood;
    model.AddComponent<engine::MeshRenderer>().sharedMaterials = {frame, portrait, door};
    // Last, so that on a live tile the trap wakes with its model in place.
    Trap& trap = tile.AddComponent<Trap>();
    trap.pivot = engine::Ref<engine::SceneObject>(pivot);
    return trap;
}

}  // namespace Pendra
