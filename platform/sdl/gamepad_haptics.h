#pragma once
// Haptic presets as game controller rumble: each preset a short rumble of its
// own strength and length. Picks up a controller plugged in later.

#include <cstdint>
#include <memory>

#include "engine/device/devices.h"

struct _SDL_GameController;

namespace platform::sdl {

struct Rumble {
    std::uint16_t lowFrequency = 0;   // 0..65535, the heavy motor
    std::uint16_t highFrequency = 0;  // the light motor
    std::uint32_t milliseconds = 0;
};

Rumble RumbleFor(engine::HapticPreset preset);

class GamepadHaptics : public engine::IHaptics {
public:
    // Null when no game controller is connected.
    static std::unique_ptr<GamepadHaptics> Open();
    ~GamepadHaptics() override;
    GamepadHaptics(const GamepadHaptics&) = delete;
    GamepadHaptics& operator=(const GamepadHaptics&) = delete;

    void Play(engine::HapticPreset preset) override;

private:
    explicit GamepadHaptics(_SDL_GameController* controller) : _controller(controller) {}
    bool EnsureController();
    _SDL_GameController* _controller;
};

}  // namespace platform::sdl
