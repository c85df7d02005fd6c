#pragma once
// Turns touches into the player's direct guess: a touch that ends over a
// standing character of a board, while the match waits for the player's move,
// names that character. While the game object is hidden the same touches go
// to the character collection instead.

#include <glm/glm.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace engine {
class PanGesture;
}

namespace Pendra {

class Character;

class Controller : public engine::ComponentT<Controller, PDBehaviour> {
public:
    // Subscribes to the shared pan gesture.
    void InitPan();
    // The player names `character` when the match waits for the player's move.
    void OnCharacterClick(Character& character);

    // One update of the pan gesture (public so tests can drive it directly).
    void OnPanStateUpdated(const engine::PanGesture& gesture);

    // The character on the trap under a screen point, or nullptr.
    static Character* CharacterUnder(const glm::vec2& screenPoint);

    void Awake() override;
};

}  // namespace Pendra
