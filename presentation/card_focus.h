#pragma once
// Naming a card without a pointer: the player's standing cards as places the
// focus can rest on, each with the point a finger would tap to name it. Only
// while the match waits for the player's move and nothing covers it, and only
// the player's own board: the far board is never offered.

#include <vector>

#include "engine/ui/focus.h"

namespace Pendra {

class CardFocus {
public:
    // The player's standing cards a tap could name now, with their boxes on screen.
    static std::vector<engine::FocusTarget> PlayerCards();
};

}  // namespace Pendra
