#pragma once
// One tile of a board: a trapdoor that holds one character, can carry a key,
// and opens under the character when it is eliminated.

#include <glm/glm.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace Pendra {

class Board;
class Character;

class Trap : public engine::ComponentT<Trap, PDBehaviour> {
public:
    static constexpr int BLINK_NUMBER = 3;
    // The trapdoor's fall.
    static constexpr float ROTATION_TIME = 0.8f;
    // From the start of an elimination to the end of the first character's
    // fall: 0.6 s blink, 0.3 s stagger, 0.8 s fall.
    static constexpr float DIE_TIME = 1.7f;

    // The trapdoor below the trap; the character stands on it as its child.
    engine::Ref<engine::SceneObject> pivot;

    engine::Ref<Character> character;
    engine::Ref<Board> board;
    engine::Ref<engine::SceneObject> key;

    // Stands the trapdoor up (initialising the trap on first use).
    void Reset();
    // Replaces the trap's character by a copy of the template; returns the copy.
    engine::Ref<Character> AddCharacter(const engine::SceneObject& characterTemplate);
    // Places a copy of the catalogue's key on the trap.
    void AddKey();
    // The blink before a fall: a wait handle that completes after 0.6 s.
    engine::Tween Blink();
    // Opens the trapdoor: it swings down with its character.
    void Down();

private:
    engine::SceneObject& Pivot();
    bool _initialised = false;
    glm::vec3 _defaultAngle{0.0f};
};

}  // namespace Pendra
