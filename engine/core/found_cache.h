#pragma once
// The components of type T in an object's subtree (GetComponentsInChildren),
// kept until the world's scene changes, for a component that asks every frame.
// A copy starts empty: what it kept belongs to the original's subtree.

#include <cstdint>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {

template <class T>
class FoundInChildren {
public:
    FoundInChildren() = default;
    FoundInChildren(const FoundInChildren&) {}
    FoundInChildren& operator=(const FoundInChildren&) {
        Forget();
        return *this;
    }

    const std::vector<T*>& Get(const SceneObject& root, bool includeInactive = false) const {
        const std::uint64_t version = root.world().sceneVersion();
        if (world_ != &root.world() || root_ != &root || version_ != version || inactive_ != includeInactive) {
            found_ = root.template GetComponentsInChildren<T>(includeInactive);
            world_ = &root.world();
            root_ = &root;
            version_ = version;
            inactive_ = includeInactive;
        }
        return found_;
    }
    void Forget() {
        world_ = nullptr;
        root_ = nullptr;
        found_.clear();
    }

private:
    mutable const World* world_ = nullptr;
    mutable const SceneObject* root_ = nullptr;
    mutable std::uint64_t version_ = 0;
    mutable bool inactive_ = false;
    mutable std::vector<T*> found_;
};

}  // namespace engine
