#include "services/switch_icon.h"

namespace Pendra::GameUtils {

void SwitchIcon::Show(bool on) const {
    if (!icon) return;
    // Without its off picture a switch keeps the one it has; the tint still tells.
    const engine::SpritePtr& sprite = on ? spriteOn : spriteOff;
    if (sprite) icon->sprite = sprite;
}

}  // namespace Pendra::GameUtils
