#pragma once
// Puts a clip-override layer over a model's animation controller, so single
// clips (idle variations, say) can be swapped by name while it plays, and sets
// triggers only when the model is, or is not, in a given state.

#include <memory>
#include <string>

#include "core/pd_behaviour.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_controller.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class AnimatorManager : public engine::ComponentT<AnimatorManager, PDBehaviour> {
public:
    using ControllerPtr = engine::RuntimeAnimatorControllerPtr;
    using ClipPtr = engine::AnimationClipPtr;

    // The animator it manages: its own object's, else the first one below it.
    engine::Ref<engine::Animator> animator;

    // Puts `rac` under a fresh override layer.
    void SetAnimator(const ControllerPtr& rac);
    // Plays `clip` wherever the controller uses the clip named `name`.
    void ChangeClip(const std::string& name, const ClipPtr& clip);
    // Sets the trigger only when the current state of layer 0 is `stateName`.
    void TriggerOnlyOn(const std::string& stateName, int animationToPlayHash) const;
    // Sets the trigger only when the current state of layer 0 is not `stateName`.
    void TriggerNotOn(const std::string& stateName, int animationToPlayHash) const;

    const std::shared_ptr<engine::AnimatorOverrideController>& overrideController() const {
        return _animatorOverrideController;
    }

    void Awake() override;

private:
    void InstallOverride(const ControllerPtr& controller);

    std::shared_ptr<engine::AnimatorOverrideController> _animatorOverrideController;
};

}  // namespace Pendra
