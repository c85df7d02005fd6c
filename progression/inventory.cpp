#include "progression/inventory.h"

#include "core/character.h"

namespace Pendra {

engine::Routine Inventory::_UnlockCharacter(engine::Ref<Character> character) {
    _unlockingCharacter = character;
    co_return;
}

}  // namespace Pendra
