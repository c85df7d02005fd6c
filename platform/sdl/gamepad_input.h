#pragma once
// Game controllers as the engine's pad events, through SDL's game controller
// API: buttons by their place on the pad, the left stick as the D-pad, and
// controllers opened as they are plugged in and closed as they are pulled out.

#include <cstdint>
#include <map>

#include "engine/device/input.h"

union SDL_Event;
struct _SDL_GameController;

namespace platform::sdl {

// The pad's events of one SDL event, without any device: buttons, the left
// stick past its threshold (with a little give, so a stick held near the
// threshold does not chatter) and the device's arrival and departure.
class PadTranslator {
public:
    // The stick's deflection (of 32767) that presses a direction, and the one it must fall under to release it.
    static constexpr int PRESS_AT = 16384;
    static constexpr int RELEASE_AT = 12000;

    void Translate(const SDL_Event& event, engine::InputFrame& frame);

private:
    void Axis(int pad, bool horizontal, int value, engine::InputFrame& frame);

    struct Stick {
        int x = 0;  // -1, 0, 1: the direction held along each axis
        int y = 0;
    };
    std::map<int, Stick> _sticks;
};

// Opens every controller SDL reports and keeps it open while it is plugged in.
class GamepadInput {
public:
    GamepadInput();
    ~GamepadInput();
    GamepadInput(const GamepadInput&) = delete;
    GamepadInput& operator=(const GamepadInput&) = delete;

    void Translate(const SDL_Event& event, engine::InputFrame& frame);
    int connected() const { return static_cast<int>(_open.size()); }

private:
    bool _initialised = false;
    PadTranslator _translator;
    std::map<std::int32_t, _SDL_GameController*> _open;  // by SDL instance id
};

}  // namespace platform::sdl
