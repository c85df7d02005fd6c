#pragma once
// One pip of the round indicator; lit while its "on" picture is shown.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class UIStep : public engine::ComponentT<UIStep, PDBehaviour> {
public:
    engine::Ref<engine::ui::Image> iStepOff;
    // Drawn over the unlit picture.
    engine::Ref<engine::ui::Image> iStepOn;

    void On() const;
    void Off() const;
    bool IsOn() const;

    void Awake() override;
};

}  // namespace Pendra
