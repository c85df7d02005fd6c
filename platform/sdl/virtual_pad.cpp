/*
 * Attaches a software game controller on construction, passes button states to it, and takes it
 * away on destruction. The constructor overrides SDL's background hint, then attaches and opens
 * the device; if either step fails, `_error` holds the reason and `_stick` stays null, which turns
 * Set into a no-op. The destructor undoes the steps in reverse order and gives the hint back even
 * when there was no pad to close.
 */
#include "platform/sdl/virtual_pad.h"

#include <SDL.h>

#include <string>

#include "platform/platform_log.h"

namespace platform::sdl {

namespace {

// A value outside the list falls through to INVALID, which Set drops before it reaches SDL.
SDL_GameControllerButton SdlButtonOf(engine::PadButton button) {
    using engine::PadButton;
    switch (button) {
        case PadButton::A: return SDL_CONTROLLER_BUTTON_A;
        case PadButton::B: return SDL_CONTROLLER_BUTTON_B;
        case PadButton::X: return SDL_CONTROLLER_BUTTON_X;
        case PadButton::Y: return SDL_CONTROLLER_BUTTON_Y;
        case PadButton::Back: return SDL_CONTROLLER_BUTTON_BACK;
        case PadButton::Start: return SDL_CONTROLLER_BUTTON_START;
        case PadButton::LeftShoulder: return SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
        case PadButton::RightShoulder: return SDL_CONTROLLER_BUTTON_RIGHTSHOULDER;
        case PadButton::DPadUp: return SDL_CONTROLLER_BUTTON_DPAD_UP;
        case PadButton::DPadDown: return SDL_CONTROLLER_BUTTON_DPAD_DOWN;
        case PadButton::DPadLeft: return SDL_CONTROLLER_BUTTON_DPAD_LEFT;
        case PadButton::DPadRight: return SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
    }
    return SDL_CONTROLLER_BUTTON_INVALID;
}

// The device index of a joystick is its place in SDL's current list, which
// moves as other devices come and go; the instance id does not.
int DeviceIndexOf(SDL_JoystickID instance) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == instance) return i;
    }
    return -1;
}

}  // namespace

VirtualPad::VirtualPad() {
    // SDL owns the returned string and may free it when the hint is set below, so it is copied
    // first. The flag tells a hint that was unset from one that was set to an empty string.
    if (const char* hint = SDL_GetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS)) {
        _backgroundHint = hint;
        _hadBackgroundHint = true;
    }
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_VirtualJoystickDesc desc;
    // The descriptor's other fields, callbacks among them, must read as zero to count as not
    // provided.
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    desc.naxes = SDL_CONTROLLER_AXIS_MAX;
    // One raw button for each controller button, so Set can use the enum value itself as the
    // button index.
    desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    desc.name = "Trapdoor virtual pad";
    const int device = SDL_JoystickAttachVirtualEx(&desc);
    if (device < 0) {
        _error = SDL_GetError();
        LogWarning("The virtual pad could not be attached: " + _error);
        return;
    }
    _stick = SDL_JoystickOpen(device);
    if (!_stick) {
        _error = SDL_GetError();
        LogWarning("The virtual pad could not be opened: " + _error);
        // The destructor skips a pad without `_stick`, so the attached device has to be taken away
        // here or it would stay in SDL's list.
        SDL_JoystickDetachVirtual(device);
        return;
    }
    _instance = SDL_JoystickInstanceID(_stick);
}

VirtualPad::~VirtualPad() {
    if (_stick) {
        SDL_JoystickClose(_stick);
        // The index is looked up again because it may have moved since the attach; -1 means the
        // device has already left the list.
        if (const int device = DeviceIndexOf(_instance); device >= 0) SDL_JoystickDetachVirtual(device);
    }
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, _hadBackgroundHint ? _backgroundHint.c_str() : nullptr);
}

void VirtualPad::Set(engine::PadButton button, bool down) {
    const SDL_GameControllerButton sdl = SdlButtonOf(button);
    if (!_stick || sdl == SDL_CONTROLLER_BUTTON_INVALID) return;
    SDL_JoystickSetVirtualButton(_stick, sdl, down ? 1 : 0);
}

}  // namespace platform::sdl
