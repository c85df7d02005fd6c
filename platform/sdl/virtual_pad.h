#pragma once
// A game controller that exists only in software: SDL's virtual joystick,
// attached as a game controller with every button of one. Setting a button
// here is heard by the game the way a real pad's press is, through SDL's
// events and the game controller API (GamepadInput), on the next poll.
// SDL drops a pad's events while none of the program's windows has the
// keyboard's focus; a window the program drives itself may never get it (an
// autoplay run's, a window in the background), so while this pad is attached
// every pad is heard in the background too.

#include <cstdint>
#include <string>

#include "engine/device/input.h"

struct _SDL_Joystick;

namespace platform::sdl {

class VirtualPad {
public:
    // Attaches the pad; the game controller subsystem must be up (an EventPump is).
    VirtualPad();
    ~VirtualPad();
    VirtualPad(const VirtualPad&) = delete;
    VirtualPad& operator=(const VirtualPad&) = delete;

    // False when SDL refused the pad; `error()` says why.
    bool attached() const { return _stick != nullptr; }
    const std::string& error() const { return _error; }
    // Holds `button` down or lets it go; SDL reports the change at its next poll.
    void Set(engine::PadButton button, bool down);

private:
    _SDL_Joystick* _stick = nullptr;
    std::int32_t _instance = -1;
    std::string _error;
    // The background hint as it was before the pad came, given back after it.
    std::string _backgroundHint;
    bool _hadBackgroundHint = false;
};

}  // namespace platform::sdl
