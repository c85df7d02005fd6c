#pragma once
// The look of one trap tile, shared by every board and the collection: a dark
// rim around the hole, and the trapdoor hinged at the back edge with the
// character's card standing on it, leaning back toward the player's eye. The
// trapdoor carries the "Model": one mesh whose first part (the card's wooden
// frame) takes the tinted frame material, whose second part (the card's face)
// shows the portrait, and whose third part (the door) keeps the plain wood.

#include <string>

#include <glm/glm.hpp>

#include "engine/core/scene_object.h"
#include "engine/render/render_list.h"

namespace Pendra {

class Trap;

class TrapTile {
public:
    struct Look {
        // Width (x) and depth (z) of the tile, in world units.
        glm::vec2 size{1.0f, 1.3f};
        // The wood of the door and the card frame; none gives plain brown.
        engine::TexturePtr wood;
        // How far the card leans back, in degrees.
        float cardLean = 35.0f;
    };

    // The model's material slots: the card's frame (the trap's tinted
    // material), the card's face (the portrait) and the door under it.
    static constexpr int FRAME_SLOT = 0;
    static constexpr int PORTRAIT_SLOT = 1;
    static constexpr int DOOR_SLOT = 2;
    static constexpr int SLOTS = 3;

    static constexpr const char* PIVOT_NAME = "Pivot";
    static constexpr const char* RIM_NAME = "Rim";
    static constexpr const char* HOLE_NAME = "Hole";
    inline static const glm::vec4 PLAIN_WOOD{0.62f, 0.42f, 0.25f, 1.0f};

    // Adds a Trap to `tile` and builds its rim, hole, trapdoor pivot (on the
    // "Trap" layer) and model. Returns the trap.
    static Trap& Build(engine::SceneObject& tile, const Look& look);
    // The mesh of the trapdoor and its card for a tile of `size`.
    static engine::MeshPtr ModelMesh(const glm::vec2& size, float cardLean);
    // The card alone, upright, its foot on the origin and its face toward -z:
    // a card of the collection, which turns about its foot.
    static engine::MeshPtr CardMesh(const glm::vec2& size);
    static float CardHeight(const glm::vec2& size);
};

}  // namespace Pendra
