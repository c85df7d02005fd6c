#pragma once
// The collection screen, as an editor would author it: the grid root far
// below the tournament hall with its own camera looking down on the cards,
// the card template (a trap tile with the four covers and the unlock
// sparkle), and the portrait canvas with the back, buy and ad buttons.

#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {
class Camera;
class Resources;
}

namespace Pendra {

class Inventory;

struct CollectionLayout {
    // Where the grid's first card stands: far from the hall, out of its camera's reach.
    static constexpr glm::vec3 BOARD_POSITION{0.0f, -600.0f, 0.0f};
    // The collection's camera, from the grid root, and its angles.
    static constexpr glm::vec3 CAMERA_OFFSET{1.5f, 12.4f, -3.5f};
    static constexpr glm::vec3 CAMERA_ANGLES{61.0f, 0.0f, 0.0f};
    static constexpr float FIELD_OF_VIEW = 60.0f;
    static constexpr int ROWS = 4;
    // Between rows: room for a standing card above its place and its nameplate below.
    static constexpr float ROW_SPACING = 3.6f;
    // Above the hall's screens, below the services' canvas.
    static constexpr int SORTING_ORDER = 200;
};

// Builds the collection on `root` (an inactive root object) with the pictures
// of `resources` (none: plain colours, each missing picture logged).
Inventory& BuildCollectionScreen(engine::SceneObject& root, engine::Resources* resources);

// The card template: a card on its place in the grid, carrying a
// TrapInventory, its covers and a nameplate drawn for `eye`.
engine::Ref<engine::SceneObject> BuildCardTemplate(engine::World& world, engine::Resources* resources,
                                                   engine::Camera* eye);

}  // namespace Pendra
