#pragma once
// Animation controllers: named states, each playing a clip, moved between by
// triggers. An AnimatorController holds the states; an
// AnimatorOverrideController sits over another controller and plays
// replacement clips wherever that controller uses a clip of a given name.
//
// How a controller plays (see Animator):
//   - it starts in its default state;
//   - a set trigger takes the first transition, in list order, that leaves
//     the current state (or any state) on that trigger; the trigger is used
//     up, the target state starts from its beginning;
//   - a state whose clip does not loop goes, at the end of its clip, to its
//     `next` state, or to the default state when it names none; a looping
//     state plays until a trigger takes it elsewhere.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/data/resources.h"

namespace engine {

class AnimatorController;

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    AnimationClipPtr clip;  // none: the state lasts no time
    float speed = 1.0f;
    std::string next;  // where a clip that does not loop leads; empty = the default state
};

struct AnimatorTransition {
    std::string from;  // empty = any state
    std::string to;
    std::string trigger;
    int triggerHash = 0;
};

class RuntimeAnimatorController {
public:
    virtual ~RuntimeAnimatorController() = default;

    // The clips the controller plays, one per state that has a clip, in
    // state order (an override controller lists its replacements).
    virtual std::vector<AnimationClipPtr> animationClips() const = 0;
    // The states' controller beneath any override layers; nullptr when none.
    virtual const AnimatorController* stateMachine() const = 0;
    // The clip played where the state machine names `clip`.
    virtual AnimationClipPtr ResolveClip(const AnimationClipPtr& clip) const = 0;

    // The first clip whose name is `clipName`, or none.
    AnimationClipPtr FindClip(std::string_view clipName) const;

    std::string name;
};
using RuntimeAnimatorControllerPtr = std::shared_ptr<const RuntimeAnimatorController>;

class AnimatorController : public RuntimeAnimatorController {
public:
    // Adds a state (the first one added is the default until SetDefaultState).
    AnimatorState& AddState(std::string stateName, AnimationClipPtr clip);
    void AddTrigger(std::string triggerName);
    // A transition on `trigger` from `from` (empty = any state) to `to`; the
    // trigger is declared too.
    void AddTransition(std::string from, std::string trigger, std::string to);
    bool SetDefaultState(std::string_view stateName);

    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::vector<std::string>& triggers() const { return triggers_; }
    int defaultStateIndex() const { return states_.empty() ? -1 : defaultState_; }
    // The index of the state named `stateName` or of that hash; -1 on a miss.
    int FindState(std::string_view stateName) const;
    int FindState(int nameHash) const;

    std::vector<AnimationClipPtr> animationClips() const override;
    const AnimatorController* stateMachine() const override { return this; }
    AnimationClipPtr ResolveClip(const AnimationClipPtr& clip) const override { return clip; }

private:
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::vector<std::string> triggers_;
    int defaultState_ = 0;
};

class AnimatorOverrideController : public RuntimeAnimatorController {
public:
    AnimatorOverrideController() = default;
    explicit AnimatorOverrideController(RuntimeAnimatorControllerPtr controller);

    const RuntimeAnimatorControllerPtr& runtimeAnimatorController() const { return controller_; }
    void SetRuntimeAnimatorController(RuntimeAnimatorControllerPtr controller);

    // Plays `clip` wherever the controller beneath uses the clip named
    // `originalName`; none puts the original back.
    void SetOverride(const std::string& originalName, AnimationClipPtr clip);
    AnimationClipPtr GetOverride(const std::string& originalName) const;
    std::size_t overridesCount() const { return overrides_.size(); }

    std::vector<AnimationClipPtr> animationClips() const override;
    const AnimatorController* stateMachine() const override;
    AnimationClipPtr ResolveClip(const AnimationClipPtr& clip) const override;

private:
    RuntimeAnimatorControllerPtr controller_;
    std::map<std::string, AnimationClipPtr> overrides_;
};

// Reads a controller from its JSON (engine/anim/README.md). Clips named by
// path are loaded through `loadClip`; a clip that cannot be loaded is an
// error naming the file.
LoadResult<AnimatorController> ParseAnimatorController(
    const nlohmann::json& json, const std::string& file,
    const std::function<AnimationClipPtr(const std::string& path)>& loadClip);

// Registers AnimationClip and AnimatorController (both .json) with `resources`,
// which must outlive its loads.
void RegisterAnimationLoaders(Resources& resources);

}  // namespace engine
