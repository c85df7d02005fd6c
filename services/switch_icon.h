#pragma once
// The picture on a settings switch: the plain icon while the switch is on,
// its crossed-out twin while it is off, so the state reads without comparing
// shades of green.

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
#include "engine/ui/graphic.h"

namespace Pendra::GameUtils {

class SwitchIcon : public engine::ComponentT<SwitchIcon> {
public:
    engine::Ref<engine::ui::Image> icon;
    engine::SpritePtr spriteOn;
    engine::SpritePtr spriteOff;

    void Show(bool on) const;
};

}  // namespace Pendra::GameUtils
