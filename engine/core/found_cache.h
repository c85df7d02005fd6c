#pragma once
// The components of type T in an object's subtree (GetComponentsInChildren),
// kept until something in that subtree changes (or whether it is active), for
// a component that asks every frame: a change elsewhere in the scene does not
// make it look again. A copy starts empty: what it kept belongs to the
// original's subtree.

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
        const std::uint64_t version = root.subtreeVersion();
        const bool active = root.activeInHierarchy();
        if (world_ != &root.world() || root_ != &root || version_ != version || active_ != active ||
            inactive_ != includeInactive) {
            found_ = root.template GetComponentsInChildren<T>(includeInactive);
            world_ = &root.world();
            root_ = &root;
            version_ = version;
            active_ = active;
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
    mutable bool active_ = false;
    mutable bool inactive_ = false;
    mutable std::vector<T*> found_;
};

}  // namespace engine
