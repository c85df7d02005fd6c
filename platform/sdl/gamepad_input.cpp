/*
 * Translates SDL controller events into the engine's pad events in two layers. The outer one owns
 * the device handles: it opens and closes them, and swaps the device index of an arrival for the
 * lasting instance id. The inner one needs no device and keeps just the direction each left stick
 * holds, so that an analogue movement becomes button presses and releases.
 */
#include "platform/sdl/gamepad_input.h"

#include <SDL.h>

#include <optional>

#include "platform/platform_log.h"

namespace platform::sdl {

namespace {

// Buttons without an engine counterpart, such as the stick clicks, give nullopt, and the caller
// then pushes nothing.
std::optional<engine::PadButton> ButtonOf(Uint8 button) {
    using engine::PadButton;
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
        case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
        case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
        case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
        case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DPadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DPadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DPadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DPadRight;
        default: return std::nullopt;
    }
}

void Push(engine::InputFrame& frame, int pad, engine::PadButton button, bool down) {
    frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Button, pad, button, down});
}

}  // namespace

// Compares the new deflection with the direction already held and pushes events only on a change.
// At 17000 a centred stick presses right; at 14000, between the two thresholds, right stays held;
// at 11000 it is released.
void PadTranslator::Axis(int pad, bool horizontal, int value, engine::InputFrame& frame) {
    // A pad seen for the first time gets a centred entry here.
    Stick& stick = _sticks[pad];
    // A reference, so the assignment at the end updates the stored stick.
    int& held = horizontal ? stick.x : stick.y;
    int now = held;
    if (value >= PRESS_AT) now = 1;
    else if (value <= -PRESS_AT) now = -1;
    else if (value > -RELEASE_AT && value < RELEASE_AT) now = 0;
    if (now == held) return;
    const engine::PadButton negative = horizontal ? engine::PadButton::DPadLeft : engine::PadButton::DPadUp;
    // SDL's vertical axis grows downwards, so a positive value means down.
    const engine::PadButton positive = horizontal ? engine::PadButton::DPadRight : engine::PadButton::DPadDown;
    // A fast swing from 17000 to -20000 skips the centre: right is released before left is
    // pressed, so the two are not held together.
    if (held != 0) Push(frame, pad, held < 0 ? negative : positive, false);
    if (now != 0) Push(frame, pad, now < 0 ? negative : positive, true);
    held = now;
}

void PadTranslator::Translate(const SDL_Event& event, engine::InputFrame& frame) {
    switch (event.type) {
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto button = ButtonOf(event.cbutton.button)) {
                Push(frame, event.cbutton.which, *button, event.type == SDL_CONTROLLERBUTTONDOWN);
            }
            break;
        case SDL_CONTROLLERAXISMOTION:
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Axis(event.caxis.which, true, event.caxis.value, frame);
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) Axis(event.caxis.which, false, event.caxis.value, frame);
            break;
        case SDL_CONTROLLERDEVICEADDED:
            frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Added, event.cdevice.which});
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // Forgets the held directions along with the pad.
            _sticks.erase(event.cdevice.which);
            frame.pads.push_back(engine::PadEvent{engine::PadEvent::Kind::Removed, event.cdevice.which});
            break;
        default: break;
    }
}

GamepadInput::GamepadInput() {
    // Plugged-in controllers arrive as "added" events once the subsystem is up.
    _initialised = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!_initialised) LogWarning(std::string("Game controllers unavailable: ") + SDL_GetError());
}

GamepadInput::~GamepadInput() {
    // Handles close while the subsystem is still up.
    for (auto& [id, controller] : _open) SDL_GameControllerClose(controller);
    // A failed start took no reference, and quitting anyway could take away one held by the
    // rumble.
    if (_initialised) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Arrivals and departures are checked against the open handles first; other events go straight to
// the inner translator.
void GamepadInput::Translate(const SDL_Event& event, engine::InputFrame& frame) {
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // The added event names a device index; every later event names the instance id.
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (!controller) {
            LogWarning(std::string("A game controller could not be opened: ") + SDL_GetError());
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        // The same pad can be announced twice. SDL counts opens, so this close gives back only the
        // extra one and the stored handle stays valid.
        if (_open.count(id)) {
            SDL_GameControllerClose(controller);
            return;
        }
        _open[id] = controller;
        // The event is const, so a copy carries the instance id; the engine then sees the same pad
        // number on arrival, buttons and removal.
        SDL_Event added = event;
        added.cdevice.which = id;
        _translator.Translate(added, frame);
        return;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        const auto found = _open.find(event.cdevice.which);
        // A pad that was not opened here was not announced either, so its removal is dropped.
        if (found == _open.end()) return;
        SDL_GameControllerClose(found->second);
        _open.erase(found);
    }
    _translator.Translate(event, frame);
}

}  // namespace platform::sdl
