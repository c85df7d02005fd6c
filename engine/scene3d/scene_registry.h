#pragma once
// The enabled cameras, renderers, lights and colliders of each world, in the
// order they were enabled, so the frame's render list and the ray casts need
// no walk over the whole hierarchy. Components add themselves in OnEnable and
// leave in OnDisable; handles are weak, so a world torn down without
// OnDisable leaves only dead entries, skipped and dropped on the next pass.

#include <algorithm>
#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

namespace engine {

class World;
class Camera;
class Renderer;
class Light;
class Collider;

// Asks the processor for the memory at `at` ahead of its use; changes
// nothing, and does nothing where the compiler has no way to ask.
inline void Prefetch(const void* at) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(at);
#else
    (void)at;
#endif
}

// The same for every cache line of `bytes` bytes from `at` (none for null).
inline void PrefetchLines(const void* at, std::size_t bytes) {
    if (at == nullptr) return;
    const char* const first = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < bytes; offset += 64) Prefetch(first + offset);
}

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
    // The same for a walk that reads what each entry points to: the entries
    // lie scattered over the heap, so their memory is asked for a few entries
    // ahead of f. Each entry's liveness and the entry itself come first;
    // then `soon(item, 1)`, and just before f `soon(item, 0)`, may ask for
    // what the entry points to and, next, for what that points to.
    template <class F, class Soon>
    void ForEach(F&& f, Soon&& soon) {
        constexpr std::size_t kLife = 20, kItem = 14, kFirst = 8, kNext = 3;
        bool dead = false;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            // f may add or drop entries: the list is read afresh every time.
            if (i + kLife < items_.size()) Prefetch(items_[i + kLife].life().get());
            if (i + kItem < items_.size()) {
                if (const LifeBlock* life = items_[i + kItem].life().get()) PrefetchLines(life->object, sizeof(T));
            }
            if (i + kFirst < items_.size()) {
                if (const T* item = items_[i + kFirst].get()) soon(*item, 1);
            }
            if (i + kNext < items_.size()) {
                if (const T* item = items_[i + kNext].get()) soon(*item, 0);
            }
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
