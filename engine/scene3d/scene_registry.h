#pragma once
// The enabled cameras, renderers, lights and colliders of each world, in the
// order they were enabled, so the frame's render list and the ray casts need
// no walk over the whole hierarchy. Components add themselves in OnEnable and
// leave in OnDisable; handles are weak, so a world torn down without
// OnDisable leaves only dead entries, skipped and dropped on the next pass.

#include <algorithm>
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
    void Add(T& component) {
        const Ref<T> ref(component);
        if (std::find(items_.begin(), items_.end(), ref) == items_.end()) items_.push_back(ref);
    }
    void Remove(T& component) {
        const Ref<T> ref(component);
        std::erase(items_, ref);
    }
    // Calls f(T&) for every live entry, dropping the dead ones.
    template <class F>
    void ForEach(F&& f) {
        bool dead = false;
        for (const Ref<T>& ref : items_) {
            if (T* item = ref.get()) {
                f(*item);
            } else {
                dead = true;
            }
        }
        if (dead) std::erase_if(items_, [](const Ref<T>& r) { return !r; });
    }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<Ref<T>> items_;
};

struct SceneRegistry {
    ComponentList<Camera> cameras;
    ComponentList<Renderer> renderers;
    ComponentList<Light> lights;
    ComponentList<Collider> colliders;

    static SceneRegistry& For(const World& world);
};

}  // namespace engine
