#pragma once
// The Animator plays a controller on its object: it keeps the current state,
// the set triggers and the time in the state, and each frame (after the
// tweens, in LateUpdate) poses the model's child transforms from the state's
// clip. Disabled, it stands still and keeps its triggers.
//
// Within one frame: the current state's time advances first (a clip that has
// ended hands over to the next state, keeping the time beyond its end), then
// a set trigger may move to another state, which starts at time 0; then the
// pose is sampled. So a trigger set during a frame shows at once, and a
// one-shot state of length L is left after L seconds of play.
//
// When the state changes, every transform value an earlier clip moved is put
// back to the value it had before the animator first moved it, and then the
// new state's clip poses the model: a reaction never leaves the model askew.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/scene_object.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;
    int nameHash = 0;
    int fullPathHash = 0;    // the hash of "Base Layer.<name>"
    float length = 0.0f;     // the clip's seconds at the state's speed
    float normalizedTime = 0.0f;  // 1 per pass through the clip
    bool loop = false;
    float speed = 1.0f;

    // The state's name, or "Base Layer.<name>".
    bool IsName(std::string_view stateName) const;
};

class Animator : public ComponentT<Animator> {
public:
    Animator() = default;
    Animator(const Animator& other);

    static int StringToHash(std::string_view text);

    const RuntimeAnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
    // Installs a controller; the animator restarts in its default state (an
    // override over the same states keeps the current state and its time).
    void SetRuntimeAnimatorController(RuntimeAnimatorControllerPtr controller);

    void SetTrigger(int hash);
    void SetTrigger(std::string_view triggerName) { SetTrigger(StringToHash(triggerName)); }
    void ResetTrigger(int hash);
    void ResetTrigger(std::string_view triggerName) { ResetTrigger(StringToHash(triggerName)); }
    bool IsTriggerSet(int hash) const { return triggers_.contains(hash); }

    // Only layer 0 exists; another layer logs a warning and reads as layer 0.
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    // Starts a state by name from its beginning; false (logged) on a miss.
    bool Play(std::string_view stateName);

    // Runs the state machine for `seconds` (times `speed`) and poses the model.
    void Advance(float seconds);

    void LateUpdate() override;
    // Clips run on time, which a longer frame counts the same.
    bool WouldActNow() const override { return false; }

    float speed = 1.0f;

private:
    struct Rest {
        Ref<SceneObject> object;
        AnimatedProperty property;
        glm::vec4 value;
    };

    const AnimatorController* States() const;
    void Enter(int state, double time);
    void RestoreRest();
    void RememberRest(const AnimationClip& clip);
    void Sample();
    float ClipLength() const;

    // The current state, when it belongs to the state machine installed now.
    int CurrentState() const;

    RuntimeAnimatorControllerPtr controller_;
    // The state machine `state_` indexes; an override re-pointed underneath
    // the animator restarts it rather than index another machine's states.
    const AnimatorController* playing_ = nullptr;
    int state_ = -1;
    double time_ = 0.0;
    AnimationClipPtr clip_;  // what the current state plays, overrides applied
    std::unordered_set<int> triggers_;
    std::vector<Rest> rest_;
};

}  // namespace engine
