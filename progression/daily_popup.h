#pragma once
// The daily character popup.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class DailyPopup : public engine::ComponentT<DailyPopup, PDBehaviour> {
public:
    // Shows the screen (activates its object).
    virtual void Display();
    // Hides the screen (deactivates its object).
    virtual void Hide();

    // The popup is on screen; a won special character waits until it closes.
    bool isDisplayed = false;
};

}  // namespace Pendra
