#pragma once
// The daily popup as an editor would author it: a dimmed backing, the panel
// with its title, the seven day slots laid out in two rows, and the close
// button. BuildDailyPopup (screen_builders.h) makes it under the game object.

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Resources;
}

namespace Pendra {

class DailyPopup;

DailyPopup& BuildDailyPopupScreen(engine::SceneObject& parent, engine::Resources* resources);

// One day slot: a card with the day's picture and its label under it.
engine::Ref<engine::SceneObject> BuildDailySlotTemplate(engine::World& world, engine::Resources* resources);

}  // namespace Pendra
