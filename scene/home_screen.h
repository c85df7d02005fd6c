#pragma once
// The home screen over the tournament hall: the title, the tournament
// progress gauge, the pulsing play button (a lock while the map is locked),
// and the settings and collection buttons.

namespace Pendra {

constexpr int HOME_SORTING_ORDER = 0;

}  // namespace Pendra
