#pragma once
// The lose screen: its button returns home.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class MenuLose : public engine::ComponentT<MenuLose, PDBehaviour> {
public:
    // Shows the screen (activates its object).
    virtual void Display();
    // Hides the screen (deactivates its object).
    virtual void Hide();
};

}  // namespace Pendra
