#pragma once
// The win screen: coins won, the map-unlock gauge and the way to the next round.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class MenuWin : public engine::ComponentT<MenuWin, PDBehaviour> {
public:
    // Shows the screen (activates its object).
    virtual void Display();
    // Hides the screen (deactivates its object).
    virtual void Hide();
};

}  // namespace Pendra
