#pragma once
// The tournament hall around the matches: the floor, the walls with the
// tournament banner, the stands and the lights, built once into the scene;
// and the dressing of the catalogue's map and challenger templates, so every
// table the game builds stands on legs with its wood top and its chairs, the
// spectators look like little cartoon people, the reward stand has its
// pedestal, and each challenger's card shows its back to the player.
//
// The challenger's speech bubbles live under the challenger in the 3D scene;
// the interface has only screen canvases, so a screen overlay shows them,
// placed each frame at the screen point above the map's challenger's head.

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/data/resources.h"

namespace engine {
class Canvas;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Pendra {

class ResourcesManager;

struct Hall {
    // The floor's height below the table tops (y = 0 is the top of a table
    // and of the stands the spectators stand on).
    static constexpr float FLOOR_Y = -1.6f;
    static constexpr const char* ROOT_NAME = "Hall";
    static constexpr const char* CARD_BACK_NAME = "CardBack";
    static constexpr const char* BUBBLES_NAME = "ChallengerBubbles";

    // Floor, walls, banner, stands and lights, under `parent` (the game
    // object, so the hall hides with it). Missing pictures are logged and
    // the parts drawn in plain colours.
    static engine::SceneObject& Build(engine::SceneObject& parent, engine::Resources* resources);
    // Dresses every map and challenger template of `catalogue` (once each).
    static void DressTemplates(ResourcesManager& catalogue, engine::Resources* resources);
    static void DressMap(engine::SceneObject& mapTemplate, engine::Resources* resources);
    // `portraitSize`: a character portrait's size in its own units.
    static void DressChallenger(engine::SceneObject& challengerTemplate, engine::Resources* resources,
                                const glm::vec2& portraitSize);
    // The screen overlay that shows the map's challenger's bubbles.
    static engine::SceneObject& BuildBubbleOverlay(engine::SceneObject& parent, engine::Resources* resources);
    // All of the above for a built game scene, reading the catalogue's folders.
    static void Dress(engine::SceneObject& gameRoot, ResourcesManager& catalogue);
};

// Shows the bubbles of the map's challenger on the screen: each frame it
// copies their text, picture, scale and shown state, and places them at the
// screen point of the challenger's speech canvas.
class ChallengerBubbles : public engine::ComponentT<ChallengerBubbles> {
public:
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::SceneObject> bubble;
    engine::Ref<engine::ui::Image> bubbleImage;
    engine::Ref<engine::ui::Text> bubbleText;
    engine::Ref<engine::SceneObject> bubbleIsIt;
    engine::Ref<engine::ui::Text> bubbleIsItText;

    void LateUpdate() override;

private:
    void Follow(const engine::SceneObject* source, engine::SceneObject& shown, const glm::vec2& at) const;
};

}  // namespace Pendra
