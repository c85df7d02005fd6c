#pragma once
// The bot's pad in a window: SDL's virtual joystick, so its presses come back
// as SDL events and reach the game by the same way as a real controller's.
// A press holds the button down until SDL has reported it, then lets go, and
// the hand waits until the game has heard both.

#include <memory>
#include <optional>
#include <string>

#include "app/autoplay_input.h"
#include "platform/sdl/virtual_pad.h"

namespace app {

class SdlPad final : public PadOutput {
public:
    // None, with `error` set, when SDL gives no virtual joystick.
    static std::unique_ptr<SdlPad> Attach(std::string& error);

    void Plug(engine::InputFrame& input) override;
    void Press(engine::PadButton button, engine::InputFrame& input) override;
    void BeforeFrame() override;
    bool ready() const override { return _stage == Stage::Idle; }

private:
    explicit SdlPad(std::unique_ptr<platform::sdl::VirtualPad> pad) : _pad(std::move(pad)) {}

    // A press's way: held until the next poll reports it down, let go, and
    // one frame more for the game to act on it before the hand looks again.
    enum class Stage { Idle, Held, Released };
    std::unique_ptr<platform::sdl::VirtualPad> _pad;
    Stage _stage = Stage::Idle;
    std::optional<engine::PadButton> _held;
};

}  // namespace app
