#pragma once
// Turns touches into the player's direct guess: a touch that ends over a
// standing character of a board, while the match waits for the player's move,
// names that character. While the game object is hidden the same touches go
// to the character collection instead.

#include <functional>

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
    // Where touches go while the game object is hidden (the collection screen
    // sets it); none drops them.
    using CollectionGesture = std::function<void(const engine::PanGesture&)>;
    inline static CollectionGesture collectionGesture;

    // Subscribes to the shared pan gesture.
    void InitPan();
    // The player names `character` when the match waits for the player's move.
    void OnCharacterClick(Character& character);

    // One update of the pan gesture (public so tests can drive it directly).
    void OnPanStateUpdated(const engine::PanGesture& gesture);

    void Awake() override;
    void OnDestroy() override;

private:
    // Whatever standing character lies under the screen point, or nullptr.
    Character* CharacterUnder(const glm::vec2& screenPoint) const;

    int _subscription = 0;
};

}  // namespace Pendra
