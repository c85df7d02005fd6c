#pragma once
// What a camera draws. A Renderer holds its materials and lists its draws for
// a camera; MeshRenderer, SpriteRenderer and the particle system are the
// kinds. Subclasses that override OnEnable / OnDisable call the base, which
// keeps the world's list of renderers.
//
// Materials: `sharedMaterials` are the materials as wired, possibly shared
// with other renderers (every trap of a board starts with the same two).
// `materials()` and `material()` first replace each shared slot by this
// renderer's own copy, once, so changing it changes this renderer only. A copy
// of a renderer (Instantiate) shares its original's materials again until it
// asks for its own.

#include <cstddef>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/frustum.h"
#include "engine/render/render_list.h"
#include "engine/scene3d/material.h"

namespace engine {

// The camera a renderer lists its draws for.
struct RenderContext {
    glm::mat4 view{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::quat cameraRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // The camera's view volume: what lies wholly outside it is not listed.
    // None lists everything.
    const Frustum* frustum = nullptr;

    // The object's world matrix. Renderers come in the order they were
    // enabled, so relatives (a trap's rim, its door under a pivot of its own,
    // the next trap of the board) tend to follow each other: the world
    // matrices of the last parent and of its forebears are kept, and the next
    // object's are worked out from the nearest one they share.
    glm::mat4 WorldMatrix(const Transform& t) const;

    // The next mesh draw of `view`, to be filled in whole. The caller may
    // leave the view's draws of the last frame in place and say how many
    // (`ReuseMeshes`): each new draw then overwrites the one that stood at its
    // place, so a draw of the same mesh and picture as last time takes over
    // their shared handles as they are, without counting their owners up and
    // down again. `FinishMeshes` drops what is left of the old ones.
    DrawMesh& AddMesh(CameraView& view) const;
    void ReuseMeshes(std::size_t count) { reusable_ = count; }
    void FinishMeshes(CameraView& view) const;

private:
    std::size_t reusable_ = 0;
    mutable std::size_t added_ = 0;
    // From the root down to the last parent, each with its world matrix.
    mutable std::vector<std::pair<const Transform*, glm::mat4>> path_;
    mutable std::vector<const Transform*> climb_;
};

class Renderer : public Behaviour {
public:
    Renderer() = default;
    Renderer(const Renderer& other);

    void OnEnable() override;
    void OnDisable() override;

    std::vector<MaterialPtr> sharedMaterials;

    MaterialPtr sharedMaterial() const { return sharedMaterials.empty() ? nullptr : sharedMaterials.front(); }
    void SetSharedMaterial(MaterialPtr m);
    // This renderer's own copies of every slot (made on first use).
    const std::vector<MaterialPtr>& materials();
    // This renderer's own copy of slot 0; none (logged) without materials.
    MaterialPtr material();
    // Puts `m` in slot 0 as this renderer's own material.
    void SetMaterial(MaterialPtr m);
    bool IsInstanced(std::size_t slot) const;

    // Appends this renderer's draws for a camera.
    virtual void AppendDraws(const RenderContext& context, CameraView& view) const = 0;
    // Asks early for the memory the listing reads, a few renderers before
    // this one is listed: `depth` 1 for what this renderer points to, 0 for
    // what that points to (then in the cache). Changes nothing.
    virtual void PrefetchForList(int depth) const;

private:
    void MakeOwn(std::size_t slot);

    // The copies this renderer made; a slot is its own while it still holds one.
    std::vector<const Material*> own_;
};

class MeshFilter : public ComponentT<MeshFilter, Component> {
public:
    MeshFilter() = default;
    explicit MeshFilter(MeshPtr m) : mesh(std::move(m)) {}
    MeshPtr mesh;
    const MeshPtr& sharedMesh() const { return mesh; }
};

// Draws the mesh filter's mesh on the same object: sub-mesh i with material i.
class MeshRenderer : public ComponentT<MeshRenderer, Renderer> {
public:
    void AppendDraws(const RenderContext& context, CameraView& view) const override;
    void PrefetchForList(int depth) const override;

private:
    mutable Ref<MeshFilter> filter_;  // found once, not every frame
    // The box around every level of the filter's mesh, worked out once per mesh.
    mutable std::uint64_t boxOf_ = 0;
    mutable glm::vec3 boxMin_{0.0f}, boxMax_{0.0f};
};

struct Sprite;
using SpritePtr = std::shared_ptr<const Sprite>;

// A picture standing in the world, `size()` units wide and high: the sprite's
// pixels divided by its pixels per unit, placed by its pivot.
class SpriteRenderer : public ComponentT<SpriteRenderer, Renderer> {
public:
    SpritePtr sprite;
    glm::vec4 color{1.0f};
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    glm::vec2 size() const;
    void AppendDraws(const RenderContext& context, CameraView& view) const override;
};

}  // namespace engine
