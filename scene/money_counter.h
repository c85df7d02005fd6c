#pragma once
// The coin counter at the top right of every screen.

#include "engine/core/scene_object.h"

namespace Pendra {

class MenuMoney;

// The counter's canvas draws above the screens, so the win screen's coins
// visibly land in it.
constexpr int MONEY_SORTING_ORDER = 50;

}  // namespace Pendra
