#pragma once
// The in-match screen on the portrait canvas: the question panel with its
// pictures, the direct-guess hint, the guess bar, the yes and no buttons, the
// player's card, the message line, the round pips, the race gauge, the
// bonuses bar, the rescue offer, and the quit and skip buttons.

#include "engine/core/scene_object.h"

namespace engine {
class Resources;
}

namespace Pendra {

class MenuGame;

// Builds the screen under `parent` with the pictures of `resources` (none:
// plain colours, each missing picture logged) and returns its HUD.
MenuGame& BuildUIMatch(engine::SceneObject& parent, engine::Resources* resources);

// The resource folders the scene reads its pictures from: the catalogue's of
// the scene `object` belongs to, else the services facade's; nullptr when none.
engine::Resources* SceneResources(const engine::SceneObject& object);

}  // namespace Pendra
