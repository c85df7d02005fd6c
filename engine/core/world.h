#pragma once
// The world: the scene's root objects in order, the templates, the clocks,
// routines and delayed callbacks, tweens, the random generator, the log, the
// trace and the devices. Game code reaches the current world through the
// ambient functions of engine/core/engine.h.
//
// One frame (Step), in this order:
//   1 input handlers in priority order (the UI first), each may consume events
//   2 Start of every component that has not started
//   3 Update, in hierarchy order
//   4 delayed callbacks and routines whose wait is over
//   5 tweens advance; completion callbacks run
//   6 LateUpdate
//   7 end of frame: routines waiting for it, then pending destructions
//   8 the render hook (none when headless)
//
// A world told to pause in the background (SetPauseInBackground) stops while
// its window is out of focus or minimised: the frame that goes into the
// background still runs with its input (a press cut short gets its cancel),
// then the audio device is suspended and OnApplicationPause(true) called,
// and later steps only draw. No clock moves, so game time, real-time waits,
// tweens and ad countdowns all stand still, and timeScale is never touched:
// whatever froze it (a full-screen ad) keeps it frozen. The frame that comes
// back calls OnApplicationPause(false), resumes the audio, then runs as usual.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/device/devices.h"
#include "engine/device/input.h"

namespace engine {

class RoutineScheduler;
class TweenManager;

using InputHandler = std::function<void(InputFrame&)>;
using InputHandlerId = int;

class World {
public:
    static constexpr float FIXED_STEP = 1.0f / 30.0f;

    // Becomes the current world when none is.
    World();
    explicit World(Devices devices);
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    ~World();

    static World* Current();
    void MakeCurrent();

    // ---- scene ----
    // A new root object of the scene, active, appended after the others.
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // A template: an object outside the scene, never awake or updated.
    SceneObject& CreateTemplate(std::string name);
    std::vector<SceneObject*> SceneRoots() const;
    std::vector<SceneObject*> Templates() const;
    // The first object of the scene named `name` (depth-first, active only).
    SceneObject* Find(const std::string& name) const;

    // Components found once are kept until the scene changes (an object or
    // component added, moved, activated, deactivated or destroyed), so asking
    // again every frame costs a copy, not a walk of the scene.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        if constexpr (std::is_base_of_v<Component, T>) {
            const std::vector<Component*>& found = FoundOfType(
                std::type_index(typeid(T)), includeInactive, [this, includeInactive](std::vector<Component*>& into) {
                    for (T* c : CollectObjectsOfType<T>(includeInactive)) into.push_back(c);
                });
            std::vector<T*> out;
            out.reserve(found.size());
            for (Component* c : found) out.push_back(static_cast<T*>(c));
            return out;
        } else {
            return CollectObjectsOfType<T>(includeInactive);
        }
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& root : roots_) {
            if (T* found = root->template GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }

    // Deep copy with remapped references (see engine.h). nullptr with a logged
    // error for a none original.
    SceneObject* Instantiate(const SceneObject* original, SceneObject* parent = nullptr,
                             bool worldPositionStays = false);
    // The same, leaving out every object of the original for which `leaveOut`
    // is true, and all below it: a reference to something left out reads as
    // none in the copy. The original itself is always copied.
    using LeaveOut = std::function<bool(const SceneObject& source)>;
    SceneObject* Instantiate(const SceneObject* original, SceneObject* parent, bool worldPositionStays,
                             const LeaveOut& leaveOut);
    // At the end of the frame; children too; a second call is ignored.
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void DestroyImmediate(SceneObject* object);
    void DestroyImmediate(Component* component);

    // ---- frame ----
    void Step(double unscaledSeconds, InputFrame input = {});
    void StepFrames(int frames, float unscaledSeconds = FIXED_STEP);
    // As many fixed frames as cover `seconds` of unscaled time.
    void StepSeconds(float seconds, float step = FIXED_STEP);
    // OnApplicationQuit on every component, in hierarchy order; once.
    void Quit();
    bool quitting() const { return quit_; }
    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }

    // ---- background ----
    // Off by default: tests and --fast runs never depend on where their window is.
    void SetPauseInBackground(bool enabled);
    bool applicationPaused() const { return applicationPaused_; }

    InputHandlerId AddInputHandler(int priority, InputHandler handler);
    void RemoveInputHandler(InputHandlerId id);
    // The frame's input after the handlers had their turn.
    const InputFrame& input() const { return input_; }
    void SetRenderHook(std::function<void()> hook) { renderHook_ = std::move(hook); }

    // ---- services ----
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RandomGenerator& random() { return random_; }
    Logger& logger() { return logger_; }
    TraceWriter& trace() { return trace_; }
    const TraceWriter& trace() const { return trace_; }
    Devices& devices() { return devices_; }
    RoutineScheduler& routines() { return *routines_; }
    TweenManager& tweens() { return *tweens_; }
    // Inside a frame step (destruction waits for its end).
    bool stepping() const { return stepping_; }
    // Changes whenever an object or component is added, moved, activated,
    // deactivated or destroyed: what a search of the scene finds is the same
    // while it stays.
    std::uint64_t sceneVersion() const { return sceneVersion_; }
    // Changes whenever an object or component is added, moved or removed:
    // who is whose parent, and which components each object holds, stay the
    // same while it stays.
    std::uint64_t hierarchyVersion() const { return hierarchyVersion_; }

    // ---- time nothing watches ----
    // Unscaled seconds, at most `limit`, from now to the earliest thing the
    // world has scheduled: a delayed call or a routine's wait, a tween's end
    // or a callback inside it, or a wake asked for in the last frame. 0 when
    // the next frame must come at once: the last frame did something (a
    // routine or delayed call ran, a tween ended, the scene or the input
    // changed, a trace line was written) and an active component's Update or
    // LateUpdate would act on it (Component::WouldActNow), so code that polls
    // the state sees it one frame later as it would with fixed frames; the
    // input changed, a start was put off, or something changed after
    // LateUpdate began; or a routine waits for a frame or a condition. A run
    // that nothing draws may let that much time pass in one frame.
    double QuietSeconds(double limit) const;
    // Asks, from inside a frame, for a frame no later than this many unscaled
    // seconds from now: a countdown kept by an Update says when it runs out.
    void WakeWithin(double unscaledSeconds);
    // The same in scaled seconds; none while time stands still.
    void WakeWithinScaled(double seconds);

private:
    template <class T>
    std::vector<T*> CollectObjectsOfType(bool includeInactive) const {
        std::vector<T*> out;
        for (const auto& root : roots_) {
            if (root->destroying_) continue;
            auto found = root->template GetComponentsInChildren<T>(includeInactive);
            out.insert(out.end(), found.begin(), found.end());
        }
        return out;
    }
    // The kept answer for a type, collected again when the scene changed.
    const std::vector<Component*>& FoundOfType(std::type_index type, bool includeInactive,
                                               const std::function<void(std::vector<Component*>&)>& collect) const;
    // Any change that a search of the scene could see.
    void SceneChanged() { ++sceneVersion_; }
    // The same, made at `object`: it and its parents take the new version.
    void SceneChangedAt(SceneObject* object) {
        SceneChanged();
        for (SceneObject* o = object; o; o = o->parent_) o->subtreeVersion_ = sceneVersion_;
    }

    friend class SceneObject;
    friend class Component;
    friend class Behaviour;

    void MarkHierarchyDirty() {
        orderDirty_ = true;
        ++hierarchyVersion_;
        SceneChanged();
    }
    void RebuildOrder();
    // True when a component started, or one waits to start next frame.
    bool RunStart();
    void RunUpdate(bool late);
    void RunInput(InputFrame& input);
    void FlushDestroyed();
    void CollectGarbage();
    void SetApplicationPaused(bool paused);

    // Lifecycle transitions of a subtree whose activeInHierarchy may have changed.
    void RefreshActivity(SceneObject& object);
    // Awake when needed, then OnEnable when enabled.
    void Activate(Component& component);
    // OnDisable when OnEnable ran.
    void Disable(Component& component);
    // Disable, then its routines and delayed callbacks stop.
    void Deactivate(Component& component);
    void Awaken(Component& component);
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void Retire(std::unique_ptr<SceneObject> object);
    void Retire(std::unique_ptr<Component> component);
    std::unique_ptr<SceneObject> DetachFromParent(SceneObject& object);
    void AttachTo(std::unique_ptr<SceneObject> object, SceneObject* parent, bool inScene, bool refresh = true);
    std::vector<std::unique_ptr<SceneObject>>& SiblingsOf(const SceneObject& object);
    SceneObject& NewObject(std::string name, SceneObject* parent, bool inScene);

    Clock clock_;
    RandomGenerator random_;
    Logger logger_;
    TraceWriter trace_;
    Devices devices_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> templates_;

    // The components in hierarchy order with an Update, and with a
    // LateUpdate, rebuilt only when the hierarchy changed (each listed one
    // knows its place in the whole order by its orderIndex_).
    std::vector<Component*> updateOrder_;
    std::vector<Component*> lateOrder_;
    std::uint64_t orderBuild_ = 0;
    bool orderDirty_ = true;
    // Components whose phases the last rebuild learned from their class.
    std::vector<Component*> relearned_;
    // Classes known to have no Update (bit 0) or no LateUpdate (bit 1): a
    // component never called yet, on an inactive object, still leaves the lists.
    std::unordered_map<std::type_index, unsigned> phasesMissing_;
    void LearnPhases(const Component& component);
    // Counts the component in its objects' listedBelow_ while the hierarchy
    // order must list it; true when that changed.
    bool Relist(Component& component);
    // Every component in hierarchy order, for the rare calls to all of them.
    std::vector<Component*> AllInOrder() const;
    // Components activated but not started yet; Start walks only these.
    std::vector<Ref<Component>> startQueue_;
    std::uint64_t sceneVersion_ = 1;
    std::uint64_t hierarchyVersion_ = 1;
    // What the last frame did, for QuietSeconds.
    bool frameBusy_ = true;
    // ... and the frame after it must come at once, whatever polls.
    bool frameMustFollow_ = true;
    // An active component's Update or LateUpdate would act on the last frame's changes.
    bool SomethingPollsTheChange() const;
    double wakeWithin_ = 0.0;
    struct Found {
        std::uint64_t version = 0;
        std::vector<Component*> components;
    };
    mutable std::unordered_map<std::type_index, Found> found_[2];
    // Destroy() waits here until the end of the frame.
    std::vector<Ref<Object>> pendingDestroy_;
    // Destroyed during a step: freed once no loop can still hold them.
    std::vector<std::unique_ptr<SceneObject>> retiredObjects_;
    std::vector<std::unique_ptr<Component>> retiredComponents_;

    struct InputEntry {
        InputHandlerId id;
        int priority;
        InputHandler handler;
    };
    std::vector<InputEntry> inputHandlers_;
    InputHandlerId nextInputId_ = 1;
    InputFrame input_;
    std::function<void()> renderHook_;
    WindowFocus windowFocus_;
    bool pauseInBackground_ = false;
    bool applicationPaused_ = false;

    bool stepping_ = false;
    int destroyDepth_ = 0;
    bool quit_ = false;
    bool quitRequested_ = false;
    World* previousCurrent_ = nullptr;
};

}  // namespace engine
