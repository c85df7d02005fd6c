#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "engine/core/routine_scheduler.h"
#include "engine/tween/tween_manager.h"

namespace engine {

namespace detail {
void SetActiveRemap(const std::unordered_map<const LifeBlock*, std::shared_ptr<LifeBlock>>* remap,
                    const std::function<bool(const Object&)>* leftOut);
}

namespace {
thread_local World* currentWorld = nullptr;

// Clears the active remap even when a copy step returns early.
class RemapScope {
public:
    RemapScope(const std::unordered_map<const LifeBlock*, std::shared_ptr<LifeBlock>>& remap,
               const std::function<bool(const Object&)>* leftOut) {
        detail::SetActiveRemap(&remap, leftOut);
    }
    ~RemapScope() { detail::SetActiveRemap(nullptr, nullptr); }
    RemapScope(const RemapScope&) = delete;
    RemapScope& operator=(const RemapScope&) = delete;
};
}  // namespace

World::World() : World(Devices{}) {}

World::World(Devices devices)
    : devices_(std::move(devices)),
      routines_(std::make_unique<RoutineScheduler>(clock_)),
      tweens_(std::make_unique<TweenManager>()) {
    previousCurrent_ = currentWorld;
    if (!currentWorld) currentWorld = this;
}

World::~World() {
    World* const before = currentWorld;
    currentWorld = this;  // OnDisable / OnDestroy still reach this world
    routines_.reset();    // frames die without resuming
    routines_ = std::make_unique<RoutineScheduler>(clock_);
    tweens_ = std::make_unique<TweenManager>();
    ++destroyDepth_;
    while (!roots_.empty()) DestroyNow(*roots_.back());
    templates_.clear();
    --destroyDepth_;
    retiredObjects_.clear();
    retiredComponents_.clear();
    trace_.Close();
    currentWorld = before == this ? nullptr : before;
}

World* World::Current() { return currentWorld; }

void World::MakeCurrent() { currentWorld = this; }

// ---- scene ----

SceneObject& World::NewObject(std::string name, SceneObject* parent, bool inScene) {
    // The constructor is private to the engine: scene objects are made here only.
    std::unique_ptr<SceneObject> object(new SceneObject(*this, std::move(name), inScene));
    SceneObject& made = *object;
    AttachTo(std::move(object), parent, parent ? parent->inScene_ : inScene);
    return made;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    if (parent && !parent->alive()) parent = nullptr;
    return NewObject(std::move(name), parent, true);
}

SceneObject& World::CreateTemplate(std::string name) { return NewObject(std::move(name), nullptr, false); }

std::vector<SceneObject*> World::SceneRoots() const {
    std::vector<SceneObject*> out;
    out.reserve(roots_.size());
    for (const auto& root : roots_) out.push_back(root.get());
    return out;
}

std::vector<SceneObject*> World::Templates() const {
    std::vector<SceneObject*> out;
    out.reserve(templates_.size());
    for (const auto& t : templates_) out.push_back(t.get());
    return out;
}

SceneObject* World::Find(const std::string& name) const {
    for (const auto& root : roots_) {
        if (!root->activeInHierarchy_) continue;
        if (root->name == name) return root.get();
        if (SceneObject* found = root->FindDescendant(name); found && found->activeInHierarchy_) return found;
    }
    return nullptr;
}

std::vector<std::unique_ptr<SceneObject>>& World::SiblingsOf(const SceneObject& object) {
    if (object.parent_) return object.parent_->children_;
    return object.inScene_ ? roots_ : templates_;
}

std::unique_ptr<SceneObject> World::DetachFromParent(SceneObject& object) {
    auto& siblings = SiblingsOf(object);
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& s) { return s.get() == &object; });
    if (it == siblings.end()) return nullptr;
    std::unique_ptr<SceneObject> detached = std::move(*it);
    siblings.erase(it);
    SceneChangedAt(detached->parent_);
    for (SceneObject* p = detached->parent_; p; p = p->parent_) p->listedBelow_ -= detached->listedBelow_;
    detached->parent_ = nullptr;
    MarkHierarchyDirty();
    return detached;
}

void World::AttachTo(std::unique_ptr<SceneObject> object, SceneObject* parent, bool inScene, bool refresh) {
    if (!object) return;
    SceneObject& attached = *object;
    attached.parent_ = parent;
    for (SceneObject* p = parent; p; p = p->parent_) p->listedBelow_ += attached.listedBelow_;
    if (parent) {
        parent->children_.push_back(std::move(object));
    } else {
        (inScene ? roots_ : templates_).push_back(std::move(object));
    }
    attached.ForEachInSubtree([inScene](SceneObject& o) { o.inScene_ = inScene; });
    MarkHierarchyDirty();
    SceneChangedAt(&attached);
    if (refresh) RefreshActivity(attached);
}

// ---- lifecycle ----

void World::RefreshActivity(SceneObject& object) {
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    const bool now = object.alive() && object.activeSelf_ && object.inScene_ && parentActive;
    if (now == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = now;
    SceneChanged();
    const std::size_t count = object.components_.size();
    for (std::size_t i = 0; i < count && i < object.components_.size(); ++i) {
        // A callback may have flipped the object again; the later call did the rest.
        if (object.activeInHierarchy_ != now) return;
        Component& component = *object.components_[i];
        if (!component.alive()) continue;
        if (now) {
            Activate(component);
        } else {
            Deactivate(component);
        }
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) {
        if (object.activeInHierarchy_ != now) return;
        RefreshActivity(*object.children_[i]);
    }
}

void World::Awaken(Component& component) {
    if (component.awoken_) return;
    component.awoken_ = true;
    component.Awake();
}

void World::Activate(Component& component) {
    if (!component.alive() || !component.owner_ || !component.owner_->activeInHierarchy_) return;
    Awaken(component);
    if (!component.alive() || !component.owner_->activeInHierarchy_) return;
    if (!component.started_) {
        // Listed already; if it were not, the next walk of the order must find it.
        if (Relist(component)) orderDirty_ = true;
        startQueue_.emplace_back(component);
    }
    if (component.enabledSelf() && !component.enabledCalled_) {
        component.enabledCalled_ = true;
        component.OnEnable();
    }
}

void World::Disable(Component& component) {
    if (!component.enabledCalled_) return;
    component.enabledCalled_ = false;
    component.OnDisable();
}

void World::Deactivate(Component& component) {
    Disable(component);
    if (component.scheduled_ > 0 && routines_) routines_->StopOwnedBy(component, true, true);
}

// ---- destruction ----

void World::Destroy(SceneObject* object) {
    if (!object || !object->alive() || object->destroying_) return;
    object->destroying_ = true;
    SceneChanged();
    pendingDestroy_.emplace_back(static_cast<Object&>(*object));
}

void World::Destroy(Component* component) {
    if (!component || !component->alive() || component->destroying_) return;
    component->destroying_ = true;
    pendingDestroy_.emplace_back(static_cast<Object&>(*component));
}

void World::DestroyImmediate(SceneObject* object) {
    if (!object || !object->alive()) return;
    DestroyNow(*object);
}

void World::DestroyImmediate(Component* component) {
    if (!component || !component->alive()) return;
    DestroyNow(*component);
}

void World::DestroyNow(SceneObject& object) {
    if (!object.alive()) return;
    ++destroyDepth_;
    object.destroying_ = true;
    SceneChangedAt(&object);
    std::vector<SceneObject*> objects;
    object.ForEachInSubtree([&objects](SceneObject& o) { objects.push_back(&o); });
    std::vector<Component*> components;
    for (SceneObject* o : objects) {
        for (const auto& c : o->components_) components.push_back(c.get());
    }
    // Every handle stays readable through the callbacks; the subtree leaves
    // the hierarchy first, so nothing it does in them reaches the dying objects.
    for (Component* c : components) {
        if (!c->alive()) continue;
        c->destroying_ = true;
        Deactivate(*c);
    }
    for (SceneObject* o : objects) o->activeInHierarchy_ = false;
    SceneChangedAt(&object);
    for (Component* c : components) {
        if (!c->alive()) continue;
        if (c->scheduled_ > 0) routines_->StopOwnedBy(*c, true, true);
        if (c->awoken_) c->OnDestroy();
    }
    for (Component* c : components) c->KillLife();
    for (SceneObject* o : objects) o->KillLife();
    SceneChangedAt(&object);
    Retire(DetachFromParent(object));
    --destroyDepth_;
    CollectGarbage();
}

void World::DestroyNow(Component& component) {
    if (!component.alive()) return;
    ++destroyDepth_;
    component.destroying_ = true;
    Deactivate(component);
    if (component.scheduled_ > 0) routines_->StopOwnedBy(component, true, true);
    if (component.awoken_ && component.alive()) component.OnDestroy();
    component.KillLife();
    Relist(component);
    SceneChangedAt(component.owner_);
    if (SceneObject* owner = component.owner_) {
        auto& list = owner->components_;
        const auto it = std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
        if (it != list.end()) {
            std::unique_ptr<Component> detached = std::move(*it);
            list.erase(it);
            Retire(std::move(detached));
        }
    }
    MarkHierarchyDirty();
    --destroyDepth_;
    CollectGarbage();
}

void World::Retire(std::unique_ptr<SceneObject> object) {
    if (object) retiredObjects_.push_back(std::move(object));
}

void World::Retire(std::unique_ptr<Component> component) {
    if (component) retiredComponents_.push_back(std::move(component));
}

void World::CollectGarbage() {
    // A loop of this frame may still hold a pointer to a retired thing.
    if (stepping_ || destroyDepth_ > 0) return;
    retiredComponents_.clear();
    retiredObjects_.clear();
}

void World::FlushDestroyed() {
    while (!pendingDestroy_.empty()) {
        std::vector<Ref<Object>> batch;
        batch.swap(pendingDestroy_);
        for (const auto& ref : batch) {
            Object* target = ref.get();
            if (!target) continue;
            if (auto* object = dynamic_cast<SceneObject*>(target)) {
                DestroyNow(*object);
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                DestroyNow(*component);
            }
        }
    }
}

// ---- copying ----

SceneObject* World::Instantiate(const SceneObject* original, SceneObject* parent, bool worldPositionStays) {
    return Instantiate(original, parent, worldPositionStays, LeaveOut());
}

SceneObject* World::Instantiate(const SceneObject* original, SceneObject* parent, bool worldPositionStays,
                                const LeaveOut& leaveOut) {
    if (!original || !original->alive()) {
        Log::Error("Instantiate: the object to copy is none");
        return nullptr;
    }
    if (parent && !parent->alive()) {
        Log::Error("Instantiate: the parent for a copy of '" + original->name + "' is destroyed");
        return nullptr;
    }
    std::unordered_map<const LifeBlock*, std::shared_ptr<LifeBlock>> remap;
    struct Pair {
        const SceneObject* source;
        SceneObject* copy;
    };
    std::vector<Pair> pairs;
    std::vector<const SceneObject*> leftOut;
    const std::uint64_t fresh = ++sceneVersion_;

    // First the bare tree, with a liveness block ready for every component, so
    // a reference copied in the second pass can point at a copy not yet made.
    auto copyTree = [&](auto& self, const SceneObject& source) -> std::unique_ptr<SceneObject> {
        std::unique_ptr<SceneObject> copy(new SceneObject(*this, source.name, true));
        // Newer than anything a search of the scene kept so far.
        copy->subtreeVersion_ = fresh;
        copy->layer = source.layer;
        copy->activeSelf_ = source.activeSelf_;
        copy->transform_.SetLocalPosition(source.transform_.localPosition());
        copy->transform_.SetLocalRotation(source.transform_.localRotation());
        copy->transform_.SetLocalScale(source.transform_.localScale());
        remap.emplace(source.life().get(), copy->life());
        for (const auto& c : source.components_) {
            if (c->alive()) remap.emplace(c->life().get(), std::make_shared<LifeBlock>());
        }
        pairs.push_back({&source, copy.get()});
        for (const auto& child : source.children_) {
            if (!child->alive()) continue;
            if (leaveOut && leaveOut(*child)) {
                leftOut.push_back(child.get());
                continue;
            }
            std::unique_ptr<SceneObject> childCopy = self(self, *child);
            childCopy->parent_ = copy.get();
            copy->children_.push_back(std::move(childCopy));
        }
        return copy;
    };
    std::unique_ptr<SceneObject> root = copyTree(copyTree, *original);
    // What was left out has no copy: a reference to it reads none rather
    // than reach back into the original.
    const std::function<bool(const Object&)> inLeftOut = [&leftOut](const Object& target) {
        const SceneObject* object = dynamic_cast<const SceneObject*>(&target);
        if (const auto* component = object ? nullptr : dynamic_cast<const Component*>(&target)) {
            object = component->owner_;
        }
        for (; object; object = object->parent_) {
            if (std::find(leftOut.begin(), leftOut.end(), object) != leftOut.end()) return true;
        }
        return false;
    };

    {
        const RemapScope scope(remap, leftOut.empty() ? nullptr : &inLeftOut);
        for (const Pair& pair : pairs) {
            for (const auto& c : pair.source->components_) {
                if (!c->alive()) continue;
                std::unique_ptr<Component> clone = c->Clone();
                clone->AdoptLife(remap.at(c->life().get()));
                clone->owner_ = pair.copy;
                Component& made = *clone;
                pair.copy->components_.push_back(std::move(clone));
                Relist(made);
            }
        }
    }

    SceneObject& made = *root;
    if (worldPositionStays) {
        const glm::vec3 position = original->transform_.position();
        const glm::quat rotation = original->transform_.rotation();
        AttachTo(std::move(root), parent, parent ? parent->inScene_ : true, false);
        made.transform_.SetPosition(position);
        made.transform_.SetRotation(rotation);
        RefreshActivity(made);
    } else {
        AttachTo(std::move(root), parent, parent ? parent->inScene_ : true);
    }
    return &made;
}

// ---- frame ----

InputHandlerId World::AddInputHandler(int priority, InputHandler handler) {
    const InputHandlerId id = nextInputId_++;
    const auto at = std::upper_bound(inputHandlers_.begin(), inputHandlers_.end(), priority,
                                     [](int p, const InputEntry& e) { return p < e.priority; });
    inputHandlers_.insert(at, InputEntry{id, priority, std::move(handler)});
    return id;
}

void World::RemoveInputHandler(InputHandlerId id) {
    std::erase_if(inputHandlers_, [id](const InputEntry& e) { return e.id == id; });
}

void World::RunInput(InputFrame& input) {
    if (input.quitRequested) quitRequested_ = true;
    if (inputHandlers_.empty()) return;
    const auto handlers = inputHandlers_;  // a handler may add or remove handlers
    for (const auto& entry : handlers) {
        if (entry.handler) entry.handler(input);
    }
}

const std::vector<Component*>& World::FoundOfType(std::type_index type, bool includeInactive,
                                                 const std::function<void(std::vector<Component*>&)>& collect) const {
    Found& found = found_[includeInactive ? 1 : 0][type];
    if (found.version != sceneVersion_) {
        found.components.clear();
        collect(found.components);
        found.version = sceneVersion_;
    }
    return found.components;
}

void World::RebuildOrder() {
    if (!orderDirty_) return;
    ++orderBuild_;
    std::size_t listed = 0;
    updateOrder_.clear();
    lateOrder_.clear();
    relearned_.clear();
    // Only the components that may still start, update or late-update: a
    // started one with neither phase is never called from the order, and a
    // subtree of only such components is not walked at all.
    auto visit = [this, &listed](auto& self, SceneObject& o) -> void {
        if (o.listedBelow_ == 0) return;
        for (std::size_t i = 0; i < o.components_.size(); ++i) {
            Component* component = o.components_[i].get();
            if (!component->listed_) continue;
            if (!component->noUpdate_ || !component->noLateUpdate_) {
                const auto known = phasesMissing_.find(std::type_index(typeid(*component)));
                if (known != phasesMissing_.end()) {
                    const bool noUpdate = component->noUpdate_ || (known->second & 1u) != 0;
                    const bool noLateUpdate = component->noLateUpdate_ || (known->second & 2u) != 0;
                    if (noUpdate != component->noUpdate_ || noLateUpdate != component->noLateUpdate_) {
                        component->noUpdate_ = noUpdate;
                        component->noLateUpdate_ = noLateUpdate;
                        relearned_.push_back(component);
                    }
                }
            }
            component->orderIndex_ = listed++;
            component->orderBuild_ = orderBuild_;
            if (!component->noUpdate_) updateOrder_.push_back(component);
            if (!component->noLateUpdate_) lateOrder_.push_back(component);
        }
        for (std::size_t i = 0; i < o.children_.size(); ++i) self(self, *o.children_[i]);
    };
    for (const auto& root : roots_) visit(visit, *root);
    // Counted after the walk: relisting during it would change the counts
    // the walk is reading. Only a component whose phases the walk learned
    // can leave the listing here; every other change relists at once.
    for (Component* component : relearned_) Relist(*component);
    orderDirty_ = false;
}

bool World::Relist(Component& component) {
    if (!component.owner_) return false;
    const bool listed =
        component.alive() && (!component.started_ || !component.noUpdate_ || !component.noLateUpdate_);
    if (listed == component.listed_) return false;
    component.listed_ = listed;
    for (SceneObject* o = component.owner_; o; o = o->parent_) {
        if (listed) {
            ++o->listedBelow_;
        } else {
            --o->listedBelow_;
        }
    }
    return true;
}

std::vector<Component*> World::AllInOrder() const {
    std::vector<Component*> all;
    for (const auto& root : roots_) {
        root->ForEachInSubtree([&all](SceneObject& o) {
            for (const auto& c : o.components_) all.push_back(c.get());
        });
    }
    return all;
}

// Starts, in hierarchy order, what a walk of the whole order would: every
// component queued when it was activated, and one activated during the walk
// when it comes later in the order than the component being started. One
// that comes earlier, or that joined the hierarchy during the walk, waits for
// the next frame.
bool World::RunStart() {
    RebuildOrder();
    if (startQueue_.empty()) return false;
    bool started = false;
    const auto later = [](const Component* a, const Component* b) { return a->orderIndex_ > b->orderIndex_; };
    std::vector<Component*> heap;
    std::vector<Ref<Component>> deferred;
    const auto take = [&] {
        std::vector<Ref<Component>> queued;
        queued.swap(startQueue_);
        for (Ref<Component>& ref : queued) {
            Component* c = ref.get();
            if (!c || c->started_) continue;
            if (c->orderBuild_ != orderBuild_) {
                deferred.push_back(std::move(ref));
                continue;
            }
            heap.push_back(c);
            std::push_heap(heap.begin(), heap.end(), later);
        }
    };
    take();
    std::size_t next = 0;  // the walk has passed every index below this
    while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        Component* c = heap.back();
        heap.pop_back();
        if (c->orderIndex_ < next) {
            if (c->alive() && !c->started_) deferred.emplace_back(*c);
            continue;
        }
        next = c->orderIndex_ + 1;
        if (c->started_ || !c->awoken_ || !c->alive() || !c->owner_->activeInHierarchy_ || !c->enabledSelf()) {
            // Activation queues it again when it can start.
            continue;
        }
        c->started_ = true;
        started = true;
        c->Start();
        Relist(*c);
        if (!startQueue_.empty()) take();
    }
    for (Ref<Component>& ref : deferred) startQueue_.push_back(std::move(ref));
    // Those left for the next frame start then: it must not wait.
    return started || !startQueue_.empty();
}

void World::LearnPhases(const Component& component) {
    unsigned& missing = phasesMissing_[std::type_index(typeid(component))];
    if (component.noUpdate_) missing |= 1u;
    if (component.noLateUpdate_) missing |= 2u;
}

void World::RunUpdate(bool late) {
    RebuildOrder();
    std::vector<Component*>& order = late ? lateOrder_ : updateOrder_;
    const std::size_t count = order.size();
    bool without = false;  // met a component that turned out to have none
    for (std::size_t i = 0; i < count && i < order.size(); ++i) {
        Component* c = order[i];
        if (late ? c->noLateUpdate_ : c->noUpdate_) {
            without = true;
            continue;
        }
        if (!c->started_ || !c->alive() || !c->owner_->activeInHierarchy_ || !c->enabledSelf()) continue;
        if (late) {
            c->LateUpdate();
            if (c->noLateUpdate_) {
                LearnPhases(*c);
                Relist(*c);
            }
            without = without || c->noLateUpdate_;
        } else {
            c->Update();
            if (c->noUpdate_) {
                LearnPhases(*c);
                Relist(*c);
            }
            without = without || c->noUpdate_;
        }
    }
    // Nothing destroyed in this frame is freed yet, so every entry can be read.
    if (without && !orderDirty_) {
        std::erase_if(order, [late](const Component* c) { return late ? c->noLateUpdate_ : c->noUpdate_; });
    }
}

void World::Step(double unscaledSeconds, InputFrame input) {
    if (stepping_) {
        Log::Error("World::Step called inside a frame; ignored");
        return;
    }
    // The world being stepped is the one game code reaches.
    currentWorld = this;
    windowFocus_.Apply(input.window);
    const bool backgroundAfter = pauseInBackground_ && windowFocus_.inBackground();
    if (applicationPaused_) {
        if (backgroundAfter) {
            if (renderHook_) renderHook_();
            return;
        }
        SetApplicationPaused(false);
    }
    stepping_ = true;
    clock_.BeginFrame(std::isfinite(unscaledSeconds) ? unscaledSeconds : 0.0);
    const std::uint64_t versionBefore = sceneVersion_;
    const long long linesBefore = trace_.written();
    wakeWithin_ = std::numeric_limits<double>::infinity();

    input_ = std::move(input);
    const bool pressed = !input_.pointers.empty() || !input_.keys.empty() || !input_.wheels.empty();
    bool busy = pressed;
    RunInput(input_);
    busy = RunStart() || busy;
    RunUpdate(false);
    busy = routines_->RunDue() || busy;
    // A tween made from here on moves first in the next frame.
    const long long tweensBefore = tweens_->added();
    const long long everyFrameBefore = detail::UpdateCallbacksRun();
    busy = tweens_->Update(clock_.deltaTimeExact(), clock_.unscaledDeltaTimeExact()) || busy;
    // What changes from here on, LateUpdate has not seen in this frame.
    const std::uint64_t versionBeforeLate = sceneVersion_;
    const long long linesBeforeLate = trace_.written();
    RunUpdate(true);
    const bool endOfFrameRan = routines_->RunEndOfFrame();
    FlushDestroyed();
    frameBusy_ = busy || endOfFrameRan || sceneVersion_ != versionBefore || trace_.written() != linesBefore;
    // The frame after must come at once: input, a start put off to it, a
    // tween calling back as it moves (it does so every frame), a change made
    // after LateUpdate began, or a tween made after the tweens moved (its
    // first frame counts as one fixed frame, however long).
    frameMustFollow_ = pressed || !startQueue_.empty() || detail::UpdateCallbacksRun() != everyFrameBefore ||
                       endOfFrameRan || sceneVersion_ != versionBeforeLate || trace_.written() != linesBeforeLate ||
                       tweens_->added() != tweensBefore;

    stepping_ = false;
    CollectGarbage();
    if (backgroundAfter) SetApplicationPaused(true);
    if (renderHook_) renderHook_();
}

bool World::SomethingPollsTheChange() const {
    if (orderDirty_) return true;
    for (const std::vector<Component*>* order : {&updateOrder_, &lateOrder_}) {
        const bool late = order == &lateOrder_;
        for (const Component* c : *order) {
            if (late ? c->noLateUpdate_ : c->noUpdate_) continue;
            if (!c->started_ || !c->alive() || !c->owner_->activeInHierarchy_ || !c->enabledSelf()) continue;
            if (c->WouldActNow()) return true;
        }
    }
    return false;
}

double World::QuietSeconds(double limit) const {
    if (limit <= 0.0) return 0.0;
    // Polling code sees a change one frame later, as with fixed frames,
    // unless none of it would act on it.
    if (frameBusy_ && (frameMustFollow_ || SomethingPollsTheChange())) return 0.0;
    double quiet = std::min(limit, wakeWithin_);
    const double scale = clock_.timeScale();
    quiet = std::min(quiet, routines_->SecondsToNextDue(scale));
    quiet = std::min(quiet, tweens_->SecondsToNextEvent(scale));
    return std::max(quiet, 0.0);
}

void World::WakeWithin(double unscaledSeconds) { wakeWithin_ = std::min(wakeWithin_, std::max(unscaledSeconds, 0.0)); }

void World::WakeWithinScaled(double seconds) {
    const double scale = clock_.timeScale();
    if (scale > 0.0) WakeWithin(seconds / scale);
}

void World::SetPauseInBackground(bool enabled) {
    pauseInBackground_ = enabled;
    if (!enabled && applicationPaused_) SetApplicationPaused(false);
}

void World::SetApplicationPaused(bool paused) {
    if (paused == applicationPaused_) return;
    applicationPaused_ = paused;
    // Silence first when leaving, sound last when coming back: nothing plays a frame too many.
    if (paused && devices_.audio) devices_.audio->SetSuspended(true);
    const std::vector<Component*> order = AllInOrder();
    ++destroyDepth_;  // as in Quit: anything destroyed in the callbacks stays readable until the loop ends
    for (Component* c : order) {
        if (c->alive() && c->awoken_) c->OnApplicationPause(paused);
    }
    --destroyDepth_;
    CollectGarbage();
    if (!paused && devices_.audio) devices_.audio->SetSuspended(false);
}

void World::StepFrames(int frames, float unscaledSeconds) {
    for (int i = 0; i < frames; ++i) Step(unscaledSeconds);
}

void World::StepSeconds(float seconds, float step) {
    if (step <= 0.0f) return;
    // A whisker under a whole frame count still counts as that many frames.
    const int frames = static_cast<int>(std::ceil(static_cast<double>(seconds) / step - 1e-6));
    StepFrames(frames, step);
}

void World::Quit() {
    if (quit_) return;
    quit_ = true;
    const std::vector<Component*> order = AllInOrder();
    ++destroyDepth_;  // keeps anything destroyed in the callbacks readable until the loop ends
    for (Component* c : order) {
        if (c->alive() && c->awoken_) c->OnApplicationQuit();
    }
    --destroyDepth_;
    CollectGarbage();
}

}  // namespace engine
