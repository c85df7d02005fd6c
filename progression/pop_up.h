#pragma once
// The closing panel of the win screen: a picture drawn at random each time it
// shows, and the close button that moves on.

#include <vector>

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class PopUp : public engine::ComponentT<PopUp, PDBehaviour> {
public:
    engine::Ref<engine::ui::Image> iPopUp;
    std::vector<engine::SpritePtr> sprites;
    engine::Ref<engine::Button> bClose;

    void OnEnable() override;
};

}  // namespace Pendra
