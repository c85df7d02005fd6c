/*
 * Implements the component's access to its object and to the world's scheduler, and the object's
 * changes of activity, parent and order. Component calls go through owner_ to the world's
 * RoutineScheduler, with scheduled_ as a quick test for whether there is anything to stop or look
 * up. SceneObject methods first change their own state and then tell the world, through
 * SceneChangedAt, MarkHierarchyDirty or RefreshActivity, so that what it derives from the tree can
 * follow.
 */
#include "engine/core/scene_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/world.h"

namespace engine {

// ---- Component ----

// A copy is of the same class, so it has the same phases.
Component::Component(const Component& other)
    : Object(other), noUpdate_(other.noUpdate_), noLateUpdate_(other.noLateUpdate_) {}

Component::~Component() = default;

SceneObject& Component::gameObject() const {
    // The dereference below relies on this call not returning.
    if (!owner_) detail::NoneDereferenced("SceneObject (component not attached)");
    return *owner_;
}

Transform& Component::transform() const { return gameObject().transform(); }

const std::string& Component::name() const { return gameObject().name; }

bool Component::isActiveAndEnabled() const {
    return alive() && owner_ && owner_->activeInHierarchy() && enabledSelf();
}

// An empty routine gives 0 without a warning; an inactive, dead or unattached owner gives 0 with
// one. A disabled component on an active object may still start routines, as enabledSelf is not
// asked.
RoutineId Component::StartCoroutine(Routine routine) {
    if (!routine.valid()) return 0;
    if (!alive() || !owner_ || !owner_->activeInHierarchy()) {
        Log::Warning("Coroutine couldn't be started because the game object '" + (owner_ ? owner_->name : "?") +
                     "' is inactive!");
        return 0;
    }
    return owner_->world().routines().Start(*this, std::move(routine));
}

void Component::StopCoroutine(RoutineId id) {
    // Routines and delayed callbacks draw their ids from one counter, and Stop checks neither the
    // kind nor the owner of the entry.
    if (id != 0 && owner_) owner_->world().routines().Stop(id);
}

void Component::StopAllCoroutines() {
    // The count spares a walk over the world's whole entry list when this component owns nothing.
    // Delayed callbacks are kept.
    if (owner_ && scheduled_ > 0) owner_->world().routines().StopOwnedBy(*this, true, false);
}

InvokeId Component::InvokeAfter(float delay, std::function<void()> callback, bool unscaled) {
    if (!callback) return 0;
    if (!alive() || !owner_ || !owner_->activeInHierarchy()) {
        Log::Warning("Invoke couldn't be started because the game object '" + (owner_ ? owner_->name : "?") +
                     "' is inactive!");
        return 0;
    }
    return owner_->world().routines().Invoke(*this, delay, 0.0, false, unscaled, std::move(callback));
}

// The first call comes after `delay`, later ones `interval` apart, until cancelled or the owner
// goes. An interval of zero means one call in each RunDue pass.
InvokeId Component::InvokeRepeating(std::function<void()> callback, float delay, float interval, bool unscaled) {
    if (!callback) return 0;
    if (!alive() || !owner_ || !owner_->activeInHierarchy()) {
        Log::Warning("InvokeRepeating couldn't be started because the game object '" +
                     (owner_ ? owner_->name : "?") + "' is inactive!");
        return 0;
    }
    return owner_->world().routines().Invoke(*this, delay, interval, true, unscaled, std::move(callback));
}

void Component::CancelInvoke() {
    if (owner_ && scheduled_ > 0) owner_->world().routines().StopOwnedBy(*this, false, true);
}

void Component::CancelInvoke(InvokeId id) {
    if (id != 0 && owner_) owner_->world().routines().Stop(id);
}

bool Component::IsInvoking() const {
    return owner_ && scheduled_ > 0 && owner_->world().routines().HasInvokes(*this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the checks below, so a change made on an inactive object is remembered
    // although the world is not told of it. It also has to precede Activate and Disable, which
    // would otherwise find the old value in enabledSelf.
    enabled_ = enabled;
    if (!alive() || !attached() || !gameObject().activeInHierarchy()) return;
    World& world = gameObject().world();
    if (enabled) {
        world.Activate(*this);
    } else {
        // Its routines go on, as they would on a disabled script: only the
        // object's deactivation stops them.
        world.Disable(*this);
    }
}

// ---- SceneObject ----

SceneObject::SceneObject(World& world, std::string objectName, bool inScene)
    : name(std::move(objectName)), world_(&world), inScene_(inScene) {}

// Left to the members' own destruction, components_ would go before children_, as it is declared
// later. Clearing them here puts the children first, while this object's name and transform still
// exist.
SceneObject::~SceneObject() {
    // Children and components go without callbacks: the world ran them already.
    children_.clear();
    components_.clear();
}

bool SceneObject::isTemplate() const { return !inScene_; }

// Changes only the object's own flag; activeInHierarchy_ is left to RefreshActivity. A dead object
// still records the flag but triggers no refresh.
void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->SceneChangedAt(this);
    if (!alive()) return;
    world_->RefreshActivity(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
    // The component stays at its heap address when the pointer moves into the list, so this
    // reference remains valid.
    Component& added = *component;
    added.owner_ = this;
    components_.push_back(std::move(component));
    world_->Relist(added);
    world_->MarkHierarchyDirty();
    world_->SceneChangedAt(this);
    // Last, so that Awake and OnEnable can already reach the object through gameObject() and find
    // the component in its list. On an inactive object nothing is activated yet.
    if (activeInHierarchy_) world_->Activate(added);
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (!alive()) return;
    if (newParent && !newParent->alive()) {
        Log::Error("SetParent: the new parent of '" + name + "' is destroyed");
        return;
    }
    // Walks from the new parent up to its root. Meeting this object means the move would close a
    // loop, and that includes passing the object itself as the parent.
    for (const SceneObject* p = newParent; p; p = p->parent_) {
        if (p == this) {
            Log::Error("SetParent: '" + name + "' cannot become a child of its own descendant");
            return;
        }
    }
    // The world pose is read before the move, because afterwards it would be worked out from the
    // new parent.
    const glm::vec3 worldPosition = transform_.position();
    const glm::quat worldRotation = transform_.rotation();
    const glm::vec3 worldScale = transform_.lossyScale();
    // Without a new parent the object stays on its side, as a root of the scene or of the
    // templates.
    const bool inScene = newParent ? newParent->inScene_ : inScene_;
    world_->AttachTo(world_->DetachFromParent(*this), newParent, inScene, false);
    if (worldPositionStays) {
        transform_.SetPosition(worldPosition);
        transform_.SetRotation(worldRotation);
        const glm::vec3 parentScale = newParent ? newParent->transform_.lossyScale() : glm::vec3(1.0f);
        // Divides the parent's scale out of each axis: world scale 2 under a parent of scale 4
        // gives local 0.5. Where the parent's axis is zero the world value is taken as it is,
        // which avoids a division by zero.
        transform_.SetLocalScale(glm::vec3(parentScale.x != 0.0f ? worldScale.x / parentScale.x : worldScale.x,
                                           parentScale.y != 0.0f ? worldScale.y / parentScale.y : worldScale.y,
                                           parentScale.z != 0.0f ? worldScale.z / parentScale.z : worldScale.z));
    }
    // Comes after the pose is restored, so whatever the refresh sets off sees the object in its
    // final place.
    world_->RefreshActivity(*this);
}

// The index is found by a linear search; 0 is also the answer when the object is not in the list.
int SceneObject::GetSiblingIndex() const {
    const auto& siblings = world_->SiblingsOf(*this);
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return 0;
}

void SceneObject::SetSiblingIndex(int index) {
    auto& siblings = world_->SiblingsOf(*this);
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& s) { return s.get() == this; });
    if (it == siblings.end()) return;
    std::unique_ptr<SceneObject> self = std::move(*it);
    siblings.erase(it);
    // The index counts positions after the object has been taken out: in A, B, C, D, moving B to 2
    // gives A, C, B, D. Negative values mean the front, values past the end mean the last place.
    const std::size_t at = std::min<std::size_t>(static_cast<std::size_t>(std::max(index, 0)), siblings.size());
    siblings.insert(siblings.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
    world_->MarkHierarchyDirty();
    // The order changed in the parent's list, so the change is reported there; for a root that is
    // nullptr.
    world_->SceneChangedAt(parent_);
}

SceneObject& SceneObject::CreateChild(std::string childName) { return world_->CreateObject(std::move(childName), this); }

// The object itself is not compared. A match deep under the first child wins over a direct child
// further along, because each child's subtree is finished before the next child is looked at.
SceneObject* SceneObject::FindDescendant(const std::string& descendantName) const {
    for (const auto& child : children_) {
        if (child->name == descendantName) return child.get();
        if (SceneObject* found = child->FindDescendant(descendantName)) return found;
    }
    return nullptr;
}

}  // namespace engine
