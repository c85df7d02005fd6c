/*
 * Forwards free functions to whichever world is current, so game code need not carry a World
 * pointer. The creating and destroying calls look the world up through RequireWorld on each call
 * and, without one, log an error and return null or do nothing.
 */
#include "engine/core/engine.h"

namespace engine {

namespace {
// `what` is the name of the calling function, put at the head of the log line.
World* RequireWorld(const char* what) {
    World* world = World::Current();
    if (!world) Log::Error(std::string(what) + ": there is no world");
    return world;
}
}  // namespace

World* CurrentWorld() { return World::Current(); }

SceneObject* CreateObject(std::string name, SceneObject* parent) {
    World* world = RequireWorld("CreateObject");
    return world ? &world->CreateObject(std::move(name), parent) : nullptr;
}

SceneObject* CreateTemplate(std::string name) {
    World* world = RequireWorld("CreateTemplate");
    return world ? &world->CreateTemplate(std::move(name)) : nullptr;
}

SceneObject* Instantiate(const SceneObject* original, SceneObject* parent, bool worldPositionStays) {
    World* world = RequireWorld("Instantiate");
    return world ? world->Instantiate(original, parent, worldPositionStays) : nullptr;
}

// The copy takes no worldPositionStays choice: it passes false, the same as Instantiate's default.
SceneObject* InstantiateLeavingOut(const SceneObject* original, SceneObject* parent,
                                   const std::function<bool(const SceneObject& source)>& leaveOut) {
    World* world = RequireWorld("Instantiate");
    return world ? world->Instantiate(original, parent, false, leaveOut) : nullptr;
}

void Destroy(SceneObject* object) {
    if (World* world = RequireWorld("Destroy")) world->Destroy(object);
}

void Destroy(Component* component) {
    if (World* world = RequireWorld("Destroy")) world->Destroy(component);
}

void DestroyImmediate(SceneObject* object) {
    if (World* world = RequireWorld("DestroyImmediate")) world->DestroyImmediate(object);
}

void DestroyImmediate(Component* component) {
    if (World* world = RequireWorld("DestroyImmediate")) world->DestroyImmediate(component);
}

// Without a world this logs nothing and returns one static, shared set, so the reference is valid
// either way. Do not keep it across a change of world.
Devices& GetDevices() {
    if (World* world = World::Current()) return world->devices();
    static Devices none;
    return none;
}

namespace detail {
// Finds the component by address among the original's own components and returns the one at the
// same index in the copy: the third of the original gives index 2, hence the third of the copy.
// This relies on copying to keep component order. A copy with fewer components, or a component not
// on `originalRoot` itself, gives null.
Component* MatchingComponent(const SceneObject& originalRoot, const Component& original, SceneObject& copyRoot) {
    for (std::size_t i = 0; i < originalRoot.componentCount(); ++i) {
        if (&originalRoot.GetComponentAt(i) == &original) {
            return i < copyRoot.componentCount() ? &copyRoot.GetComponentAt(i) : nullptr;
        }
    }
    return nullptr;
}
}  // namespace detail

}  // namespace engine
