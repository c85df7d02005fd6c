#pragma once
// The ambient functions game code calls, reaching the current world, in the
// manner of the engine the game was designed for:
//   engine::Instantiate(pfTrap, &gameObject())
//   engine::Destroy(&character->gameObject())
//   engine::Time().deltaTime()
//   engine::Random::Range(0, 4)
// With no current world each logs an error and does nothing.

#include <functional>
#include <string>

#include "engine/core/event.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/routine_scheduler.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/core/world.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_manager.h"

namespace engine {

// The current world, or nullptr.
World* CurrentWorld();

SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
SceneObject* CreateTemplate(std::string name);

// Deep-copies an object tree into the scene under `parent` (nullptr: a new
// root). A reference inside the copied tree is re-pointed at the copy, one
// outside keeps its target; run-time listeners are not copied. The copy's
// components awake at once when the copy is active; Start follows next frame.
SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr,
                         bool worldPositionStays = false);
inline SceneObject* Instantiate(const Ref<SceneObject>& original, SceneObject* parent = nullptr,
                                bool worldPositionStays = false) {
    return Instantiate(original.get(), parent, worldPositionStays);
}
// The copy without the objects `leaveOut` names (see World::Instantiate).
SceneObject* InstantiateLeavingOut(const SceneObject* original, SceneObject* parent,
                                   const std::function<bool(const SceneObject& source)>& leaveOut);
// Copies the component's whole object and returns the copy's matching component.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, SceneObject* parent = nullptr, bool worldPositionStays = false);
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const Ref<T>& original, SceneObject* parent = nullptr, bool worldPositionStays = false) {
    return Instantiate<T>(original.get(), parent, worldPositionStays);
}

void Destroy(SceneObject* object);
void Destroy(Component* component);
inline void Destroy(const Ref<SceneObject>& object) { Destroy(object.get()); }
void DestroyImmediate(SceneObject* object);
void DestroyImmediate(Component* component);

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    World* world = CurrentWorld();
    return world ? world->FindObjectsOfType<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    World* world = CurrentWorld();
    return world ? world->FindObjectOfType<T>(includeInactive) : nullptr;
}

// The current world's devices (empty ones without a world).
Devices& GetDevices();

namespace detail {
// The index path of a component inside its object tree, to find its copy.
Component* MatchingComponent(const SceneObject& originalRoot, const Component& original, SceneObject& copyRoot);
}  // namespace detail

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T* original, SceneObject* parent, bool worldPositionStays) {
    if (!original || !original->attached()) {
        Log::Error("Instantiate: the original component is none");
        return nullptr;
    }
    SceneObject* copy = Instantiate(&original->gameObject(), parent, worldPositionStays);
    if (!copy) return nullptr;
    return dynamic_cast<T*>(detail::MatchingComponent(original->gameObject(), *original, *copy));
}

}  // namespace engine
