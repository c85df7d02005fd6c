#pragma once
// Puts a clip-override layer over a model's animation controller, so single
// clips (idle variations, say) can be swapped by name while it plays, and sets
// triggers only when the model is, or is not, in a given state.

#include <memory>
#include <string>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace engine {
class Animator;
class AnimatorController;
class AnimatorOverrideController;
class AnimationClip;
}  // namespace engine

namespace Pendra {

class AnimatorManager : public engine::ComponentT<AnimatorManager, PDBehaviour> {
public:
    using ControllerPtr = std::shared_ptr<const engine::AnimatorController>;
    using ClipPtr = std::shared_ptr<const engine::AnimationClip>;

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

    void Awake() override;

private:
    std::shared_ptr<engine::AnimatorOverrideController> _animatorOverrideController;
};

}  // namespace Pendra
