/*
 * Plays engine haptic presets on one game controller, the first that SDL can open. Opening takes a
 * counted reference on SDL's controller subsystem, which lives as long as the object. Playing
 * checks the handle first and looks for another controller if the old one is gone.
 */
#include "platform/sdl/gamepad_haptics.h"

#include <SDL.h>

namespace platform::sdl {

namespace {

SDL_GameController* OpenFirstController() {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        if (SDL_GameController* controller = SDL_GameControllerOpen(i)) return controller;
    }
    return nullptr;
}

}  // namespace

Rumble RumbleFor(engine::HapticPreset preset) {
    switch (preset) {
        // Low motor, high motor, then length: Heavy drives the low motor at 0xC000, 49152 of 65535
        // or about 75%, for 90 ms.
        case engine::HapticPreset::Light: return {0x1800, 0x4000, 40};
        case engine::HapticPreset::Medium: return {0x5000, 0x6000, 60};
        case engine::HapticPreset::Heavy: return {0xC000, 0x8000, 90};
        case engine::HapticPreset::Soft: return {0x3000, 0x1000, 70};
        case engine::HapticPreset::Rigid: return {0x2000, 0xA000, 30};
        case engine::HapticPreset::Failure: return {0xE000, 0x3000, 220};
        case engine::HapticPreset::Selection: return {0x0000, 0x3000, 20};
        case engine::HapticPreset::Success: return {0x4000, 0xC000, 140};
        case engine::HapticPreset::Warning: return {0x9000, 0x5000, 160};
    }
    return {};
}

std::unique_ptr<GamepadHaptics> GamepadHaptics::Open() {
    // A reference of its own on the subsystem, given back when the rumble
    // goes: the pads' input may hold one too, and must keep hearing pads.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return nullptr;
    SDL_GameController* controller = OpenFirstController();
    if (controller == nullptr) {
        // No object exists yet whose destructor would give the reference back.
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        return nullptr;
    }
    return std::unique_ptr<GamepadHaptics>(new GamepadHaptics(controller));
}

// The handle must close before the subsystem reference goes, because closing needs the subsystem.
GamepadHaptics::~GamepadHaptics() {
    if (_controller != nullptr) SDL_GameControllerClose(_controller);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Keeps an attached controller; otherwise closes the stale handle and searches again. On failure
// the handle is left null, so the next Play simply searches afresh.
bool GamepadHaptics::EnsureController() {
    if (_controller != nullptr && SDL_GameControllerGetAttached(_controller)) return true;
    if (_controller != nullptr) SDL_GameControllerClose(_controller);
    _controller = OpenFirstController();
    return _controller != nullptr;
}

void GamepadHaptics::Play(engine::HapticPreset preset) {
    if (!EnsureController()) return;
    const Rumble rumble = RumbleFor(preset);
    SDL_GameControllerRumble(_controller, rumble.lowFrequency, rumble.highFrequency, rumble.milliseconds);
}

}  // namespace platform::sdl
