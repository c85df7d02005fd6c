#pragma once
// How the autoplay bot's presses reach the game: with a finger (the default),
// or by the keys or a pad alone, moving the focus to what it means to press
// and pressing it there, as a player without a pointer does. The pad is a
// virtual one, given through the engine's input frame: plugged in first, then
// its D-pad and A.

#include <optional>
#include <vector>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/device/input.h"

namespace app {

enum class InputKind { Pointer, Keys, Pad };

std::optional<InputKind> InputKindFromName(const std::string& name);
std::string InputKindName(InputKind kind);

class FocusHand {
public:
    explicit FocusHand(InputKind kind) : _kind(kind) {}

    // One frame's step toward pressing `wanted` (the button or card the bot
    // would tap at `aim`): a move of the focus, or the press itself. True on
    // the frame of the press.
    // `walk` names the aim, so a walk starts afresh when the aim changes.
    bool Reach(engine::World& world, const engine::Object* wanted, const std::string& walk, glm::vec2 aim,
               engine::InputFrame& input);

private:
    void Direction(glm::vec2 way, engine::InputFrame& input) const;
    void Press(engine::InputFrame& input) const;

    InputKind _kind;
    bool _plugged = false;
    // What the focus rested on while walking to the current aim, so the walk never goes round in circles.
    std::string _walk;
    std::vector<engine::Ref<engine::Object>> _visited;
    bool Visited(const engine::Object* object) const;
};

}  // namespace app
