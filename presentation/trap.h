#pragma once
// One tile of a board: a trapdoor that holds one character, shows the
// character's portrait on the tile, can carry a key, and opens under the
// character when it is eliminated. The tile also gives the match's signals: a
// green blink before a fall, a yellow highlight on the player's guess, a purple
// pulse on a chosen card, and the tinted frame of the rarer cards.

#include <glm/glm.hpp>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Material;
}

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
    // The wait between the trapdoor opening and its thud.
    static constexpr float DOWN_FEEDBACK_DELAY = 0.3f;
    static constexpr const char* DOWN_SOUND = "trap-down";
    // The descendant whose renderer carries the frame (material 0) and the
    // portrait (material 1).
    static constexpr const char* MODEL_NAME = "Model";
    static constexpr const char* FRACTURE_ROOT_NAME = "fracture root parent";
    // The physics layer of the trapdoors, hit by the tap ray cast.
    static constexpr const char* LAYER_NAME = "Trap";

    inline static const glm::vec4 BLINK_COLOR{0.0f, 0.6f, 0.0f, 0.6f};
    inline static const glm::vec4 HIGHLIGHT_COLOR{1.0f, 0.92156863f, 0.015686275f, 1.0f};
    inline static const glm::vec4 SELECTED_COLOR{0.6f, 0.0f, 0.6f, 0.6f};
    // Where a key sits on its trap.
    inline static const glm::vec3 KEY_POSITION{-0.4f, 1.0f, 0.9f};

    // The trapdoor below the trap; the character stands on it as its child.
    engine::Ref<engine::SceneObject> pivot;
    // Tints of the frame for special, daily and tournament characters.
    glm::vec4 cSpecial{1.0f, 0.55f, 0.1f, 1.0f};
    glm::vec4 cDaily{0.35f, 0.75f, 1.0f, 1.0f};
    glm::vec4 cTournament{1.0f, 0.84f, 0.2f, 1.0f};

    engine::Ref<Character> character;
    // Set by the board when it deals.
    engine::Ref<Board> board;
    // The key placed on this trap, or none.
    engine::Ref<engine::SceneObject> key;

    // Stands the trapdoor up, initialising the trap on first use.
    void Reset();
    // Replaces the trap's character by a copy of the template; returns the copy.
    engine::Ref<Character> AddCharacter(const engine::SceneObject& characterTemplate);
    // Places a copy of the catalogue's key on the trap.
    void AddKey();
    // The blink before a fall: a wait handle that completes after 0.6 s on the
    // resting colour.
    engine::Tween Blink();
    // Hands the key over (player's table only) and opens the trapdoor: it
    // swings down with its character over ROTATION_TIME.
    void Down();
    // Yellow on the player's guess, or back to the resting colour.
    engine::Tween Highlight(bool highlight);
    // Purple pulse and a pop of the trapdoor for a chosen card.
    void SelectedShake();
    // A short pop of the trapdoor.
    void Shake();
    // The character is neither daily, special nor tournament.
    bool IsNormal() const;

    // The frame's colour now (material 0); white when the tile has no frame.
    glm::vec4 color() const;
    const glm::vec4& defaultColor() const { return _defaultColor; }
    bool initialised() const { return static_cast<bool>(_fractureRoot); }
    const engine::Ref<engine::SceneObject>& fractureRoot() const { return _fractureRoot; }

    void Awake() override;

protected:
    // For the collection's cards, which show their own pictures on the trap.
    const std::shared_ptr<engine::Material>& frameMaterial() const { return _material; }
    const std::shared_ptr<engine::Material>& characterMaterial() const { return _materialCharacter; }
    const glm::vec3& defaultAngle() const { return _defaultAngle; }

private:
    void Initialise();
    engine::SceneObject& Pivot() const;
    bool OnPlayersTable() const;
    void SetColor(const glm::vec4& value) const;
    engine::Tween TweenColor(const glm::vec4& end, float duration) const;
    void TintForCard();
    void ShowPortrait();

    std::shared_ptr<engine::Material> _material;
    std::shared_ptr<engine::Material> _materialCharacter;
    glm::vec4 _defaultColor{1.0f};
    glm::vec3 _defaultScale{1.0f};
    glm::vec3 _defaultAngle{0.0f};
    engine::Ref<engine::SceneObject> _fractureRoot;
};

}  // namespace Pendra
