/*
 * Turns scene objects into the draw entries of a camera view. Renderers register with their
 * world's SceneRegistry while enabled; AppendDraws then reads mesh or sprite, materials and
 * transform and adds to the view. The RenderContext passed along carries the matrix path and the
 * count of reused mesh entries from one renderer to the next. Materials stay shared until
 * material() or materials() is called, which swaps in private copies.
 */
#include "engine/scene3d/renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/data/sprite.h"
#include "engine/scene3d/scene_registry.h"

namespace engine {

// `own_` is left out on purpose: the clone shares the materials for now, and must not take the
// original's private copies for its own, or tinting one would tint both.
Renderer::Renderer(const Renderer& other) : Behaviour(other), sharedMaterials(other.sharedMaterials) {}

void Renderer::OnEnable() { SceneRegistry::For(gameObject().world()).renderers.Add(*this); }

void Renderer::OnDisable() { SceneRegistry::For(gameObject().world()).renderers.Remove(*this); }

void Renderer::SetSharedMaterial(MaterialPtr m) {
    if (sharedMaterials.empty()) {
        sharedMaterials.push_back(std::move(m));
    } else {
        sharedMaterials.front() = std::move(m);
    }
}

// Compares addresses, so a slot stops counting as owned once another material is put in it.
bool Renderer::IsInstanced(std::size_t slot) const {
    return slot < sharedMaterials.size() && slot < own_.size() && sharedMaterials[slot] &&
           sharedMaterials[slot].get() == own_[slot];
}

// Needs a slot within `sharedMaterials`. Repeated calls copy just once, and a null slot stays
// null.
void Renderer::MakeOwn(std::size_t slot) {
    if (own_.size() < sharedMaterials.size()) own_.resize(sharedMaterials.size(), nullptr);
    if (IsInstanced(slot) || !sharedMaterials[slot]) return;
    auto copy = std::make_shared<Material>(*sharedMaterials[slot]);
    // Taken before the move below empties `copy`. This pointer owns nothing; it serves for
    // comparison.
    own_[slot] = copy.get();
    sharedMaterials[slot] = std::move(copy);
}

const std::vector<MaterialPtr>& Renderer::materials() {
    for (std::size_t i = 0; i < sharedMaterials.size(); ++i) MakeOwn(i);
    return sharedMaterials;
}

MaterialPtr Renderer::material() {
    if (sharedMaterials.empty() || !sharedMaterials.front()) {
        Log::Error("Renderer on " + (attached() ? name() : std::string("?")) + " has no material");
        return nullptr;
    }
    MakeOwn(0);
    return sharedMaterials.front();
}

void Renderer::SetMaterial(MaterialPtr m) {
    SetSharedMaterial(std::move(m));
    if (own_.empty()) own_.resize(1, nullptr);
    // Marks the given material as this renderer's own, so material() returns it without copying.
    // Read from the slot because `m` has been moved from.
    own_[0] = sharedMaterials.front().get();
}

// Runs in two stages: depth 1 or more asks for the object and its material array, and depth 0
// reads those to reach the parent's transform and the materials. The farther stage should come
// first, or the nearer one waits on memory itself.
void Renderer::PrefetchForList(int depth) const {
    if (!attached()) return;
    const SceneObject& owner = gameObject();
    if (depth >= 1) {
        // The object's activity, layer, parent and transform, and the material slots.
        PrefetchLines(&owner, sizeof(SceneObject));
        Prefetch(sharedMaterials.data());
        return;
    }
    if (const SceneObject* parent = owner.parent()) Prefetch(&parent->transform());
    for (const MaterialPtr& m : sharedMaterials) Prefetch(m.get());
}

void MeshRenderer::PrefetchForList(int depth) const {
    Renderer::PrefetchForList(depth);
    if (depth >= 1) {
        Prefetch(filter_.life().get());
    } else if (const LifeBlock* life = filter_.life().get()) {
        Prefetch(life->object);
    }
}

// Keeps the chain from the root to the last parent with their world matrices, so siblings drawn in
// a row cost one multiplication each. If the path is root, A, B and the next parent is C under A,
// the climb stores C, meets A at index 1, cuts the path to two entries and appends C. Entries are
// matched by pointer alone, so transforms must stay still while the path is in use.
glm::mat4 RenderContext::WorldMatrix(const Transform& t) const {
    const Transform* parent = t.parent();
    if (!parent) return t.localMatrix();
    if (path_.empty() || path_.back().first != parent) {
        // Up from the parent to the first forebear already on the path (or past the root)...
        climb_.clear();
        std::size_t shared = 0;
        for (const Transform* up = parent; up != nullptr; up = up->parent()) {
            const auto on = std::find_if(path_.begin(), path_.end(), [&](const auto& kept) { return kept.first == up; });
            if (on != path_.end()) {
                shared = static_cast<std::size_t>(on - path_.begin()) + 1;
                break;
            }
            climb_.push_back(up);
        }
        // ...then down again, each world matrix its parent's times its own, as Transform works it out.
        path_.resize(shared);
        for (auto down = climb_.rbegin(); down != climb_.rend(); ++down) {
            path_.emplace_back(*down, path_.empty() ? (*down)->localMatrix() : path_.back().second * (*down)->localMatrix());
        }
    }
    return path_.back().second * t.localMatrix();
}

// Hands out the view's old entries before adding new ones. A reused entry still holds its former
// values, so the caller has to assign them, and the reference lasts only until the next call,
// which may grow the list.
DrawMesh& RenderContext::AddMesh(CameraView& view) const {
    if (added_ < reusable_ && added_ < view.meshes.size()) return view.meshes[added_++];
    ++added_;
    return view.meshes.emplace_back();
}

// Call after the last AddMesh. With 10 reusable entries and 7 used, the 3 stale ones are cut off;
// with 12 used there is nothing to cut.
void RenderContext::FinishMeshes(CameraView& view) const {
    if (added_ < reusable_ && added_ < view.meshes.size()) view.meshes.resize(added_);
}

void MeshRenderer::AppendDraws(const RenderContext& context, CameraView& view) const {
    if (!filter_) filter_ = Ref<MeshFilter>(GetComponent<MeshFilter>());
    const MeshFilter* filter = filter_.get();
    if (!filter || !filter->mesh) return;
    const MeshPtr& mesh = filter->mesh;
    const std::size_t slots = mesh->subMeshes.empty() ? 1 : mesh->subMeshes.size();
    // Slots and materials pair up by index, so three sub-meshes with two materials draw just the
    // first two.
    const std::size_t count = std::min(slots, sharedMaterials.size());
    if (count == 0) return;
    const glm::mat4 model = context.WorldMatrix(transform());
    if (context.frustum) {
        // The box is kept per mesh id, so the vertices are walked again only when the filter shows
        // another mesh.
        if (boxOf_ != mesh->id) {
            // From the vertices themselves, of the finest level and of each coarser one the draw may take.
            boxOf_ = mesh->id;
            bool any = false;
            for (const MeshData* level = mesh.get(); level != nullptr; level = level->coarser.get()) {
                for (const glm::vec3& p : level->positions) {
                    boxMin_ = any ? glm::min(boxMin_, p) : p;
                    boxMax_ = any ? glm::max(boxMax_, p) : p;
                    any = true;
                }
            }
            if (!any) boxMin_ = boxMax_ = glm::vec3(0.0f);
        }
        if (!context.frustum->MayTouch(boxMin_, boxMax_, model)) {
            view.leftOut += static_cast<int>(count);
            return;
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        const Material* m = sharedMaterials[i].get();
        // An empty slot leaves its sub-mesh undrawn without shifting the others.
        if (!m) continue;
        DrawMesh& draw = context.AddMesh(view);
        draw.mesh = mesh;
        draw.subMesh = static_cast<int>(i);
        draw.model = model;
        draw.color = m->color;
        draw.texture = m->mainTexture;
        draw.transparent = m->transparent;
        draw.lit = m->lit;
    }
}

glm::vec2 SpriteRenderer::size() const {
    if (!sprite) return glm::vec2(0.0f);
    // A rect of 200 x 50 pixels at 100 per unit measures 2 x 0.5 units; the fallback also keeps
    // the division away from zero.
    const float ppu = sprite->pixelsPerUnit > 0.0f ? sprite->pixelsPerUnit : 100.0f;
    return glm::vec2(sprite->rect.z, sprite->rect.w) / ppu;
}

void SpriteRenderer::AppendDraws(const RenderContext& context, CameraView& view) const {
    if (!sprite || !sprite->texture) return;
    const Texture& texture = *sprite->texture;
    if (texture.width <= 0 || texture.height <= 0) return;
    DrawSprite& draw = view.sprites.emplace_back();
    draw.texture = sprite->texture;
    const glm::vec2 textureSize(static_cast<float>(texture.width), static_cast<float>(texture.height));
    glm::vec4 uv(sprite->rect.x / textureSize.x, sprite->rect.y / textureSize.y, sprite->rect.z / textureSize.x,
                 sprite->rect.w / textureSize.y);
    glm::vec2 pivot = sprite->pivot;
    // Mirrors by starting at the far edge with a negative width: x 0.25 and width 0.5 become 0.75
    // and -0.5. The pivot is mirrored too, 0.2 to 0.8, so it stays on the same point of the
    // picture.
    if (flipX) {
        uv.x += uv.z;
        uv.z = -uv.z;
        pivot.x = 1.0f - pivot.x;
    }
    if (flipY) {
        uv.y += uv.w;
        uv.w = -uv.w;
        pivot.y = 1.0f - pivot.y;
    }
    draw.uvRect = uv;
    draw.size = size();
    draw.pivot = pivot;
    draw.model = context.WorldMatrix(transform());
    draw.color = color;
    draw.sortingOrder = sortingOrder;
}

}  // namespace engine
