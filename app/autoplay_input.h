#pragma once
// How the autoplay bot's presses reach the game: with a finger (the default),
// or by the keys or a pad alone, moving the focus to what it means to press
// and pressing it there, as a player without a pointer does. The pad is a
// virtual one: plugged in first, then its D-pad and A. Headless, its presses
// go straight into the engine's input frame; in a window, through a pad the
// platform hears (app/autoplay_sdl_pad.h).

#include <memory>
#include <optional>
#include <vector>
#include <string>

#include <glm/glm.hpp>

#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/world.h"
#include "engine/device/input.h"
#include "engine/ui/focus.h"

namespace app {

enum class InputKind { Pointer, Keys, Pad };

std::optional<InputKind> InputKindFromName(const std::string& name);
std::string InputKindName(InputKind kind);

// Where the bot's pad buttons go.
class PadOutput {
public:
    virtual ~PadOutput() = default;
    // Plugs the pad in; called once, before the first press.
    virtual void Plug(engine::InputFrame& input) = 0;
    // Presses `button` and lets it go again.
    virtual void Press(engine::PadButton button, engine::InputFrame& input) = 0;
    // At the start of each frame the bot looks at.
    virtual void BeforeFrame() {}
    // False while the last press is still on its way to the game: the hand waits.
    virtual bool ready() const { return true; }
};

// The engine-level pad: its events are added to the frame they are pressed in.
class FramePad final : public PadOutput {
public:
    void Plug(engine::InputFrame& input) override;
    void Press(engine::PadButton button, engine::InputFrame& input) override;
};

class FocusHand {
public:
    // `pad` is where a pad's presses go; the engine-level pad when none.
    explicit FocusHand(InputKind kind, std::unique_ptr<PadOutput> pad = nullptr);

    // At the start of every frame the bot looks at, before Reach.
    void BeforeFrame();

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
    std::unique_ptr<PadOutput> _pad;
    bool _plugged = false;
    // What the focus rested on while walking to the current aim, so the walk never goes round in circles.
    std::string _walk;
    std::vector<engine::Ref<engine::Object>> _visited;
    bool Visited(const engine::Object* object) const;
    static std::optional<std::size_t> FirstWay(engine::FocusNavigator& navigator, const engine::FocusTarget& focused,
                                               const engine::Object* wanted, glm::vec2 aim);
};

}  // namespace app
