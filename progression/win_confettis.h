#pragma once
// The confetti of a won match: it rides with the game camera and shows while
// the current match is won.

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class WinConfettis : public engine::ComponentT<WinConfettis, PDBehaviour> {
public:
    engine::Ref<engine::SceneObject> winConfetti;

    void Update() override;
    bool WouldActNow() const override;
};

}  // namespace Pendra
