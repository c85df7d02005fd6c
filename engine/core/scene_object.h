#pragma once
// Scene objects and their components.
//
// A SceneObject has a name, a parent, ordered children, a Transform, a layer,
// activeSelf / activeInHierarchy, and components it owns. Objects in the scene
// belong to the World; templates are objects outside the scene: they never
// awake or update, and Instantiate copies them into the scene.
//
// Component lifecycle:
//   Awake      once, when the object is first active in the hierarchy (at once
//              for a component added to an active object)
//   OnEnable   on each activation / enable
//   Start      once, at the Start step of the next frame, before the first Update
//   Update, LateUpdate   every frame while active and enabled
//   OnDisable  on each deactivation / disable, and before OnDestroy
//   OnDestroy  when destroyed, if it ever awoke
//   OnApplicationPause   when the game goes into the background (true) and
//              when it comes back (false); see World::SetPauseInBackground
//   OnApplicationQuit    when the world quits

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "engine/core/type_cast.h"

namespace engine {

class World;
class SceneObject;

// Identifies a delayed callback for CancelInvoke; 0 = none.
using InvokeId = std::uint64_t;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);  // a fresh, unattached component with the same fields
    ~Component() override;

    SceneObject& gameObject() const;
    Transform& transform() const;
    const std::string& name() const;
    bool attached() const { return owner_ != nullptr; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The engine's own Update and LateUpdate do nothing but note that the
    // component has none, so the world stops calling them; an override must
    // not call them.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    // Whether the Update or LateUpdate, run now on what the last frame left,
    // could change something that other code, a player or the trace sees
    // (not only a look: a tint, a fill, a position that follows). A run that
    // skips quiet time gives the frame after a change only when an active
    // component says so; code that cannot tell keeps this answer.
    virtual bool WouldActNow() const { return true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // A copy for Instantiate; ComponentT implements it by copy construction.
    virtual std::unique_ptr<Component> Clone() const = 0;

    // Always true for a plain component; Behaviour can be disabled.
    virtual bool enabledSelf() const { return true; }
    bool isActiveAndEnabled() const;

    // Searches on this component's object (see SceneObject).
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // Routines owned by this component. Starting one while the object is not
    // active logs a warning and starts nothing (returns 0).
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed callbacks owned by this component, cancelled with it (object
    // deactivated or destroyed, component destroyed).
    InvokeId InvokeAfter(float delay, std::function<void()> callback, bool unscaled = false);
    InvokeId InvokeRepeating(std::function<void()> callback, float delay, float interval, bool unscaled = false);
    void CancelInvoke();
    void CancelInvoke(InvokeId id);
    bool IsInvoking() const;

private:
    friend class SceneObject;
    friend class World;
    friend class RoutineScheduler;

    SceneObject* owner_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroying_ = false;     // Destroy was called; it goes at the end of the frame
    bool noUpdate_ = false;       // its class has no Update of its own
    bool noLateUpdate_ = false;   // nor LateUpdate
    int scheduled_ = 0;           // routines and delayed callbacks it owns
    // Counted in its objects' listedBelow_: it has not started yet, or has an
    // Update or a LateUpdate, so the world's hierarchy order must list it.
    bool listed_ = false;
    // Its place in the world's hierarchy order of build orderBuild_.
    std::size_t orderIndex_ = 0;
    std::uint64_t orderBuild_ = 0;
};

class Behaviour : public Component {
public:
    bool enabledSelf() const override { return enabled_; }
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

private:
    bool enabled_ = true;
};

// Implements Clone by copy construction, so a game component only declares
//   class Board : public engine::ComponentT<Board, PDBehaviour> { ... };
// Base may be any class derived from Component (a game base sits between).
template <class Derived, class Base = Behaviour>
class ComponentT : public Base {
    static_assert(std::is_base_of_v<Component, Base>);

public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

class SceneObject : public Object {
public:
    std::string name;
    int layer = 0;

    SceneObject(const SceneObject&) = delete;
    ~SceneObject() override;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    // Outside the scene: a template or part of one.
    bool isTemplate() const;
    bool destroying() const { return destroying_; }
    // Changes whenever something below this object (or the object itself)
    // changes in a way a search of its subtree could see: an object or a
    // component added, moved, switched on or off, or destroyed. Whether the
    // subtree counts as active also follows this object's activeInHierarchy.
    std::uint64_t subtreeVersion() const { return subtreeVersion_; }

    SceneObject* parent() const { return parent_; }
    std::size_t childCount() const { return children_.size(); }
    SceneObject& GetChild(std::size_t index) const { return *children_.at(index); }
    // Moves this object under `parent` (nullptr: a root of the scene, or of the
    // templates for a template). With `worldPositionStays` the world pose is kept.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    // A new child object (active, identity transform).
    SceneObject& CreateChild(std::string childName);

    // Adds a component. On an object active in the hierarchy it awakes (and is
    // enabled) at once; Start follows at the next frame.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component));
        return added;
    }
    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    // The object itself first, then its descendants depth-first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // The object itself first, then its parents upward.
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    std::size_t componentCount() const { return components_.size(); }
    Component& GetComponentAt(std::size_t index) const { return *components_.at(index); }

    // Depth-first over the descendants (inactive included), each child compared
    // before its own children; nullptr on a miss.
    SceneObject* FindDescendant(const std::string& descendantName) const;

    // Every object of the subtree, this one first, depth-first.
    template <class F> void ForEachInSubtree(F&& f);

private:
    friend class World;
    friend class Component;
    friend class Behaviour;
    friend class Transform;

    SceneObject(World& world, std::string objectName, bool inScene);
    void Attach(std::unique_ptr<Component> component);
    template <class T> void CollectInChildren(bool includeInactive, std::vector<T*>& out) const;
    template <class T> T* FindInChildren(bool includeInactive) const;

    World* world_;
    Transform transform_{*this};
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool inScene_ = false;  // meaningful on roots; children follow their root
    bool destroying_ = false;
    std::uint64_t subtreeVersion_ = 0;
    // Components of this subtree the world's hierarchy order lists: a walk
    // of the order skips a subtree without any.
    std::size_t listedBelow_ = 0;
};

// ---- templates ----

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& c : components_) {
        if (!c->alive()) continue;
        if (auto* found = KnownCast<T>(c.get())) return found;
    }
    return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (!c->alive()) continue;
        if (auto* found = KnownCast<T>(c.get())) out.push_back(found);
    }
    return out;
}

template <class T>
T* SceneObject::FindInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return nullptr;
    if (!includeInactive && isTemplate() && !activeSelf_) return nullptr;
    if (T* found = GetComponent<T>()) return found;
    for (const auto& child : children_) {
        if (T* found = child->template FindInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    return FindInChildren<T>(includeInactive);
}

template <class T>
void SceneObject::CollectInChildren(bool includeInactive, std::vector<T*>& out) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return;
    if (!includeInactive && isTemplate() && !activeSelf_) return;
    for (const auto& c : components_) {
        if (!c->alive()) continue;
        if (auto* found = KnownCast<T>(c.get())) out.push_back(found);
    }
    for (const auto& child : children_) child->template CollectInChildren<T>(includeInactive, out);
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    CollectInChildren<T>(includeInactive, out);
    return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const SceneObject* o = this; o; o = o->parent_) {
        const bool active = o->isTemplate() ? o->activeSelf_ : o->activeInHierarchy_;
        if (!includeInactive && !active) continue;
        if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class F>
void SceneObject::ForEachInSubtree(F&& f) {
    f(*this);
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInSubtree(f);
}

template <class T> T* Component::GetComponent() const { return gameObject().template GetComponent<T>(); }
template <class T> std::vector<T*> Component::GetComponents() const {
    return gameObject().template GetComponents<T>();
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject().template GetComponentInChildren<T>(includeInactive);
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject().template GetComponentsInChildren<T>(includeInactive);
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return gameObject().template GetComponentInParent<T>(includeInactive);
}

// Activates or deactivates a handle's object; nothing when it reads none.
inline void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* target = object.get()) target->SetActive(active);
}
template <class T>
    requires std::is_base_of_v<Component, T>
void SetActive(const Ref<T>& component, bool active) {
    if (T* target = component.get()) target->gameObject().SetActive(active);
}

}  // namespace engine
