#pragma once
// The screens that close a match: the win screen with its reward, claim
// offer, flying coins, map-unlock gauge and closing panel; the lose screen
// with its retry button.

namespace Pendra {

constexpr int WIN_LOSE_SORTING_ORDER = 10;

}  // namespace Pendra
