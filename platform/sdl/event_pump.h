#pragma once
// Collects a frame's SDL events into an InputFrame and handles the window's
// own keys and events (fullscreen, resize). A game left in the background
// burns no CPU: while the game is paused, Poll waits for the window's next
// event; and a game that does not pause (a --fast run) blocks in
// SDL_WaitEvent while its window is minimised or hidden.

#include "engine/device/input.h"
#include "platform/sdl/gamepad_input.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

struct PumpResult {
    engine::InputFrame input;
    bool slept = false;  // the loop should not count the time spent asleep
};

class EventPump {
public:
    // The longest wait of a paused game's poll: the loop still comes round to redraw.
    static constexpr int PAUSED_WAIT_MS = 250;

    explicit EventPump(SdlWindow& window) : _window(window) {}
    // `gamePaused`: the world stands still in the background, so this poll
    // may wait for an event; the events that send the window to the
    // background are handed over at once, so the world can pause first.
    PumpResult Poll(bool gamePaused = false);
    // Off when the world pauses in the background itself: then the pump
    // must not swallow the events of a whole minimised stretch in one poll.
    void SetBlockWhileAsleep(bool block) { _blockWhileAsleep = block; }

private:
    void Handle(const SDL_Event& event, engine::InputFrame& frame);

    SdlWindow& _window;
    InputTranslator _translator;
    GamepadInput _pads;
    bool _blockWhileAsleep = true;
};

}  // namespace platform::sdl
