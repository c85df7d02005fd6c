#pragma once
// The trap tile template: one tile of a board (and a card of the collection),
// as a template the boards and the collection copy.

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "presentation/trap_tile.h"

namespace Pendra {

// A template named "Trap" with the tile's look; `look` sets its size and wood.
engine::Ref<engine::SceneObject> BuildTrapTemplate(engine::World& world, const TrapTile::Look& look = {});

}  // namespace Pendra
