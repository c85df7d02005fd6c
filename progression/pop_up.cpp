/*
 * Leaves the picture as it is when the image or the sprites are missing; draws may repeat.
 */
#include "progression/pop_up.h"

#include "engine/core/engine.h"

namespace Pendra {

void PopUp::OnEnable() {
    if (!iPopUp || sprites.empty()) return;
    iPopUp->sprite = sprites[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(sprites.size())))];
}

}  // namespace Pendra
