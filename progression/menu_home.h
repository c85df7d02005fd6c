#pragma once
// The home screen: play, the tournament progress and the way to the collection.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class MenuHome : public engine::ComponentT<MenuHome, PDBehaviour> {
public:
    // Shows the screen (activates its object).
    virtual void Display();
    // Hides the screen (deactivates its object).
    virtual void Hide();
};

}  // namespace Pendra
