#pragma once
// The player's own secret card, shown while the player answers the challenger.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class MyCard : public engine::ComponentT<MyCard, PDBehaviour> {
public:
    virtual void Display();
    virtual void Hide();
    bool displayed() const { return _displayed; }

private:
    bool _displayed = false;
};

}  // namespace Pendra
