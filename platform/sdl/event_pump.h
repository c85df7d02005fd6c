#pragma once
// Collects a frame's SDL events into an InputFrame and handles the window's
// own keys and events (fullscreen, resize). While the window is minimised or
// hidden it blocks in SDL_WaitEvent, so a game left in the task bar burns no CPU.

#include "engine/device/input.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {

struct PumpResult {
    engine::InputFrame input;
    bool slept = false;  // the loop should not count the time spent asleep
};

class EventPump {
public:
    explicit EventPump(SdlWindow& window) : _window(window) {}
    PumpResult Poll();

private:
    void Handle(const SDL_Event& event, engine::InputFrame& frame);

    SdlWindow& _window;
    InputTranslator _translator;
};

}  // namespace platform::sdl
