/*
 * Builds the in-match screen by handing `parent` and its resources to BuildUIMatch.
 */
#include "interface/menu_game.h"
#include "scene/screen_builders.h"
#include "scene/ui_match.h"

namespace Pendra {

MenuGame& BuildMenuGame(engine::SceneObject& parent) { return BuildUIMatch(parent, SceneResources(parent)); }

}  // namespace Pendra
