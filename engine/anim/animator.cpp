/*
 * Plays a controller's states on the transforms below the animator. LateUpdate calls Advance,
 * which moves the time on, follows finished clips to their next states, takes at most one trigger
 * transition and then samples the clip. States are entered through Enter, which first puts back
 * the rest values that earlier clips overwrote. The index `state_` has meaning only together with
 * `playing_`, the state machine it was taken from, and CurrentState checks that the two still fit
 * the controller.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {
namespace {

constexpr std::string_view LAYER_PREFIX = "Base Layer.";
// Frame steps summed in floating point fall a hair short of a clip's end.
constexpr double END_TOLERANCE = 1e-5;

// Rotations are read as quaternions in x, y, z, w order, even for a track with Euler keys.
// WriteProperty expects the same layout.
glm::vec4 ReadProperty(const Transform& t, AnimatedProperty property) {
    switch (property) {
        case AnimatedProperty::Position: return glm::vec4(t.localPosition(), 0.0f);
        case AnimatedProperty::Scale: return glm::vec4(t.localScale(), 0.0f);
        case AnimatedProperty::Rotation: {
            const glm::quat q = t.localRotation();
            return glm::vec4(q.x, q.y, q.z, q.w);
        }
    }
    return glm::vec4(0.0f);
}

void WriteProperty(Transform& t, AnimatedProperty property, const glm::vec4& v) {
    switch (property) {
        case AnimatedProperty::Position: t.SetLocalPosition(glm::vec3(v)); break;
        case AnimatedProperty::Scale: t.SetLocalScale(glm::vec3(v)); break;
        case AnimatedProperty::Rotation: t.SetLocalRotation(glm::quat(v.w, v.x, v.y, v.z)); break;
    }
}

}  // namespace

// Both "Idle" and "Base Layer.Idle" match a state named "Idle". Comparing sizes first rules out
// longer names that merely start the same way.
bool AnimatorStateInfo::IsName(std::string_view stateName) const {
    if (stateName == name) return true;
    return stateName.size() == LAYER_PREFIX.size() + name.size() && stateName.starts_with(LAYER_PREFIX) &&
           stateName.substr(LAYER_PREFIX.size()) == name;
}

Animator::Animator(const Animator& other)
    : ComponentT<Animator>(other),
      speed(other.speed),
      controller_(other.controller_),
      playing_(other.playing_),
      state_(other.state_),
      time_(other.time_),
      clip_(other.clip_),
      triggers_(other.triggers_),
      rest_(other.rest_) {}

int Animator::StringToHash(std::string_view text) {
    // FNV-1a: stable across runs and builds, so hashes can be compared anywhere.
    std::uint32_t hash = 2166136261u;
    for (const char c : text) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
        // hash would differ between platforms.
        hash ^= static_cast<std::uint8_t>(c);
        hash *= 16777619u;
    }
    return static_cast<int>(hash);
}

const AnimatorController* Animator::States() const { return controller_ ? controller_->stateMachine() : nullptr; }

// Returns -1 when nothing has been entered or the controller now has another state machine, so an
// old index is never used on a different list of states.
int Animator::CurrentState() const {
    const AnimatorController* states = States();
    if (!states || states != playing_ || state_ < 0 || state_ >= static_cast<int>(states->states().size())) return -1;
    return state_;
}

void Animator::SetRuntimeAnimatorController(RuntimeAnimatorControllerPtr controller) {
    const AnimatorController* before = States();
    controller_ = std::move(controller);
    const AnimatorController* after = States();
    if (after && after == before && CurrentState() >= 0) {
        // The same states under a new override layer: keep playing, with the new clips.
        clip_ = controller_->ResolveClip(after->states()[static_cast<std::size_t>(state_)].clip);
        return;
    }
    // With no current state, the next Advance enters the default state. Triggers that are already
    // set stay set.
    state_ = -1;
    clip_.reset();
    time_ = 0.0;
    if (attached()) RestoreRest();
}

void Animator::SetTrigger(int hash) { triggers_.insert(hash); }

void Animator::ResetTrigger(int hash) { triggers_.erase(hash); }

float Animator::ClipLength() const { return clip_ ? clip_->length : 0.0f; }

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    if (layerIndex != 0) Log::Warning("Animator: only layer 0 exists; layer " + std::to_string(layerIndex) + " reads as 0");
    AnimatorStateInfo info;
    const AnimatorController* states = States();
    const int current = CurrentState();
    int index = current;
    // Before the first state is entered, the info describes the default state at normalized time
    // 0.
    if (states && index < 0) index = states->defaultStateIndex();
    if (!states || index < 0) return info;
    const AnimatorState& state = states->states()[static_cast<std::size_t>(index)];
    const AnimationClipPtr clip = current >= 0 ? clip_ : controller_->ResolveClip(state.clip);
    const float length = clip ? clip->length : 0.0f;
    info.name = state.name;
    info.nameHash = state.nameHash;
    info.fullPathHash = StringToHash(std::string(LAYER_PREFIX) + state.name);
    info.loop = clip && clip->loop;
    info.speed = state.speed;
    // A clip of 2 seconds in a state of speed 2 reads as 1 second. The animator's own `speed` is
    // not counted in.
    info.length = state.speed > 0.0f ? length / state.speed : length;
    // `time_` is not wrapped for loops, so 5 seconds into a looping clip of 2 seconds reads as
    // 2.5. A state without a clip, or with one of zero length, reads as 1, that is, finished.
    info.normalizedTime =
        current < 0 ? 0.0f : (length > 0.0f ? static_cast<float>(time_ / length) : 1.0f);
    return info;
}

bool Animator::Play(std::string_view stateName) {
    const AnimatorController* states = States();
    const int index = states ? states->FindState(stateName) : -1;
    if (index < 0) {
        Log::Warning("Animator on " + (attached() ? name() : std::string("?")) + ": no state \"" +
                     std::string(stateName) + "\"");
        return false;
    }
    // Playing the current state again restarts it from 0. Sampling right away shows the new pose
    // without waiting for the next LateUpdate.
    Enter(index, 0.0);
    Sample();
    return true;
}

void Animator::RestoreRest() {
    for (const Rest& rest : rest_) {
        if (SceneObject* object = rest.object.get()) WriteProperty(object->transform(), rest.property, rest.value);
    }
}

void Animator::RememberRest(const AnimationClip& clip) {
    for (const AnimationTrack& track : clip.tracks) {
        Transform* target = FindAnimatedTransform(transform(), track.path);
        if (!target) continue;
        SceneObject* object = &target->gameObject();
        bool known = false;
        // A rest value is taken only once for each object and property. By a later call the
        // property may already have been animated, and recording it again could store a pose as
        // the rest.
        for (const Rest& rest : rest_) {
            if (rest.property == track.property && rest.object.get() == object) {
                known = true;
                break;
            }
        }
        if (!known) rest_.push_back({Ref<SceneObject>(object), track.property, ReadProperty(*target, track.property)});
    }
}

void Animator::Enter(int state, double time) {
    const AnimatorController* states = States();
    if (!states) return;
    // This must come before RememberRest, which would otherwise record values left by the old
    // clip. It also resets properties that the old clip moved and the new one does not touch.
    RestoreRest();
    playing_ = states;
    state_ = state;
    time_ = time;
    clip_ = controller_->ResolveClip(states->states()[static_cast<std::size_t>(state)].clip);
    if (clip_) RememberRest(*clip_);
}

void Animator::Sample() {
    if (clip_ && attached()) clip_->SampleAnimation(transform(), static_cast<float>(time_));
}

void Animator::Advance(float seconds) {
    const AnimatorController* states = States();
    if (!states || states->states().empty()) return;
    if (CurrentState() < 0) Enter(states->defaultStateIndex(), 0.0);

    // 1. Time in the current state; a one-shot clip that has played hands over.
    const AnimatorState* current = &states->states()[static_cast<std::size_t>(state_)];
    time_ += static_cast<double>(seconds) * speed * current->speed;
    // Chains of zero-length states end within the frame, but never loop forever.
    for (std::size_t hops = 0; hops <= states->states().size(); ++hops) {
        const double length = ClipLength();
        // A looping clip never ends by time, so only a trigger or Play leaves it. A state without
        // a clip has length 0 and hands over at once.
        if ((clip_ && clip_->loop && length > 0.0) || time_ + END_TOLERANCE < length) break;
        int next = current->next.empty() ? states->defaultStateIndex() : states->FindState(current->next);
        if (next < 0) next = states->defaultStateIndex();  // a state built in code may name no state
        if (next == state_ && length <= 0.0) break;
        // Time past the end carries over: a clip of 1 second at time 1.25 starts the next state at
        // 0.25. The tolerance can end a clip slightly early, so the difference is kept from going
        // below 0.
        Enter(next, std::max(0.0, time_ - length));
        current = &states->states()[static_cast<std::size_t>(state_)];
        // A default state that names no next state would only follow itself, so the chain stops on
        // entering it.
        if (next == states->defaultStateIndex() && current->next.empty()) break;
    }

    // 2. A set trigger takes the first transition that leaves this state on it.
    for (const AnimatorTransition& t : states->transitions()) {
        if (!t.from.empty() && t.from != current->name) continue;
        if (!triggers_.contains(t.triggerHash)) continue;
        const int target = states->FindState(t.to);
        if (target < 0) continue;
        triggers_.erase(t.triggerHash);
        Enter(target, 0.0);
        break;
    }

    // 3. The pose.
    Sample();
}

void Animator::LateUpdate() { Advance(Time().deltaTime()); }

}  // namespace engine
