/*
 * Keeps an override layer between an animator and its controller. Awake finds the animator and
 * wraps the controller it already has, SetAnimator wraps another one, and ChangeClip edits the
 * current layer and hands it over again. Without an animator Awake builds no layer; the setters
 * then log an error and the trigger methods do nothing.
 */
#include "presentation/animator_manager.h"

#include "engine/core/engine.h"

namespace Pendra {

void AnimatorManager::Awake() {
    PDBehaviour::Awake();
    engine::Animator* found = GetComponent<engine::Animator>();
    if (!found) found = GetComponentInChildren<engine::Animator>(true);
    animator = engine::Ref<engine::Animator>(found);
    if (!animator) {
        engine::Log::Error("AnimatorManager: " + gameObject().name + " has no animator to manage");
        return;
    }
    InstallOverride(animator->runtimeAnimatorController());
}

void AnimatorManager::InstallOverride(const ControllerPtr& controller) {
    // Clips swapped in through ChangeClip belong to the layer they were set on. After SetAnimator
    // a caller that still wants them has to set them again.
    _animatorOverrideController = std::make_shared<engine::AnimatorOverrideController>(controller);
    animator->SetRuntimeAnimatorController(_animatorOverrideController);
}

void AnimatorManager::SetAnimator(const ControllerPtr& rac) {
    if (!animator) {
        engine::Log::Error("AnimatorManager: " + gameObject().name + " has no animator for a new controller");
        return;
    }
    InstallOverride(rac);
}

void AnimatorManager::ChangeClip(const std::string& name, const ClipPtr& clip) {
    if (!_animatorOverrideController) {
        engine::Log::Error("AnimatorManager: " + gameObject().name + " has no override layer for clip " + name);
        return;
    }
    _animatorOverrideController->SetOverride(name, clip);
    // The animator reads its clips when it takes a controller: handing it the
    // same layer again makes the swap show at once, in the same state and time.
    if (animator) animator->SetRuntimeAnimatorController(_animatorOverrideController);
}

// The state is tested only at the moment of the call: a trigger withheld now is not set later when
// the state is entered.
void AnimatorManager::TriggerOnlyOn(const std::string& stateName, int animationToPlayHash) const {
    if (animator && animator->GetCurrentAnimatorStateInfo(0).IsName(stateName)) {
        animator->SetTrigger(animationToPlayHash);
    }
}

// The complement of TriggerOnlyOn while there is an animator; without one, neither sets the
// trigger.
void AnimatorManager::TriggerNotOn(const std::string& stateName, int animationToPlayHash) const {
    if (animator && !animator->GetCurrentAnimatorStateInfo(0).IsName(stateName)) {
        animator->SetTrigger(animationToPlayHash);
    }
}

}  // namespace Pendra
