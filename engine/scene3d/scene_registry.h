#pragma once
// The enabled cameras, renderers, lights and colliders of each world, in the
// order they were enabled, so the frame's render list and the ray casts need
// no walk over the whole hierarchy. Components add themselves in OnEnable and
// leave in OnDisable; handles are weak, so a world torn down without
// OnDisable leaves only dead entries, skipped and dropped on the next pass.

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class World;
class Camera;
class Renderer;
class Light;
class Collider;

template <class T>
class ComponentList {
public:
    // Adding and removing cost the same however long the list is: a map
    // built in one go enables thousands of renderers.
    void Add(T& component) {
        Ref<T> ref(component);
        const LifeBlock* key = ref.life().get();
        if (!index_.emplace(key, items_.size()).second) return;
        items_.push_back(std::move(ref));
    }
    void Remove(T& component) {
        const auto found = index_.find(Ref<T>(component).life().get());
        if (found == index_.end()) return;
        // A hole keeps the order of the others; holes go once they are many.
        items_[found->second] = Ref<T>();
        index_.erase(found);
        if (++holes_ > items_.size() / 2) Compact();
    }
    // Calls f(T&) for every live entry, dropping the dead ones.
    template <class F>
    void ForEach(F&& f) {
        bool dead = false;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (T* item = items_[i].get()) {
                f(*item);
            } else if (items_[i].life()) {
                dead = true;
            }
        }
        if (dead) Compact();
    }
    std::size_t size() const { return index_.size(); }

private:
    // Drops the holes and the entries whose component is gone, in order.
    void Compact() {
        std::erase_if(items_, [](const Ref<T>& r) { return !r; });
        index_.clear();
        for (std::size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].life().get(), i);
        holes_ = 0;
    }

    std::vector<Ref<T>> items_;
    // Where each entry stands in items_, by its liveness block (kept alive
    // by the entry, so never reused while listed).
    std::unordered_map<const LifeBlock*, std::size_t> index_;
    std::size_t holes_ = 0;
};

struct SceneRegistry {
    ComponentList<Camera> cameras;
    ComponentList<Renderer> renderers;
    ComponentList<Light> lights;
    ComponentList<Collider> colliders;

    static SceneRegistry& For(const World& world);
};

}  // namespace engine
