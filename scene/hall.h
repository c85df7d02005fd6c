#pragma once
// The tournament hall around the matches: the floor, the walls with the
// tournament banner, the stands and the lights, built once into the scene;
// and the dressing of the catalogue's map and challenger templates, so every
// table the game builds stands on legs with its wood top and its chairs, the
// spectators look like little cartoon people, the reward stand has its
// pedestal, each challenger's card shows its back to the player, and each
// challenger's speech bubbles are drawn by a canvas anchored above its head.

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/resources.h"

namespace Pendra {

class ResourcesManager;

struct Hall {
    // The floor's height below the table tops (y = 0 is the top of a table
    // and of the stands the spectators stand on).
    static constexpr float FLOOR_Y = -1.6f;
    static constexpr const char* ROOT_NAME = "Hall";
    static constexpr const char* CARD_BACK_NAME = "CardBack";

    // Floor, walls, banner, stands and lights, under `parent` (the game
    // object, so the hall hides with it). Missing pictures are logged and
    // the parts drawn in plain colours.
    static engine::SceneObject& Build(engine::SceneObject& parent, engine::Resources* resources);
    // Dresses every map and challenger template of `catalogue` (once each).
    static void DressTemplates(ResourcesManager& catalogue, engine::Resources* resources);
    // Dresses the tables, spectators and reward stand of a map template that
    // are not dressed yet, so it may be called again after more is built.
    static void DressMap(engine::SceneObject& mapTemplate, engine::Resources* resources);
    // `portraitSize`: a character portrait's size in its own units.
    static void DressChallenger(engine::SceneObject& challengerTemplate, engine::Resources* resources,
                                const glm::vec2& portraitSize);
    // The challenger's speech canvas draws its bubbles over the view, anchored
    // to the canvas's place above the challenger's head (once per template).
    static void DressBubbles(engine::SceneObject& challengerTemplate, engine::Resources* resources);
    // All of the above for a built game scene, reading the catalogue's folders.
    static void Dress(engine::SceneObject& gameRoot, ResourcesManager& catalogue);
};

}  // namespace Pendra
