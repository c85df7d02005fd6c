/*
 * Asks the world for a template on each call, caching nothing, and lets TrapTile::Build fill it.
 */
#include "scene/trap_template.h"

namespace Pendra {

engine::Ref<engine::SceneObject> BuildTrapTemplate(engine::World& world, const TrapTile::Look& look) {
    engine::SceneObject& tile = world.CreateTemplate("Trap");
    TrapTile::Build(tile, look);
    return engine::Ref<engine::SceneObject>(tile);
}

}  // namespace Pendra
