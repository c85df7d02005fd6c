#pragma once
// The coin counter.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class MenuMoney : public engine::ComponentT<MenuMoney, PDBehaviour> {
public:
    // Shows the screen (activates its object).
    virtual void Display();
    // Hides the screen (deactivates its object).
    virtual void Hide();
};

}  // namespace Pendra
