#pragma once
// The character collection screen.

#include "core/pd_behaviour.h"
#include "engine/core/routine.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Character;

class Inventory : public engine::ComponentT<Inventory, PDBehaviour> {
public:
    // Shows `character` being unlocked on the collection screen.
    engine::Routine _UnlockCharacter(engine::Ref<Character> character);

    // The character the screen is unlocking or unlocked last.
    const engine::Ref<Character>& unlockingCharacter() const { return _unlockingCharacter; }

private:
    engine::Ref<Character> _unlockingCharacter;
};

}  // namespace Pendra
