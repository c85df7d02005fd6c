#pragma once
// SDL events to the engine's input frame. The mouse stands in for a finger as
// pointer 0; real fingers get pointer ids of their own from 1 up. Positions
// are drawable pixels.

#include <cstdint>
#include <map>
#include <string>

#include <glm/glm.hpp>

#include "engine/device/input.h"

union SDL_Event;

namespace platform::sdl {

// The engine's name of an SDL key code ("Escape", "F11", "Y", "1"), or "" for keys the game has no name for.
std::string KeyName(std::int32_t sdlKeycode);

class InputTranslator {
public:
    // `pixelScale`: drawable pixels per window point; `drawableSize`: pixels.
    void SetScreen(glm::vec2 pixelScale, glm::vec2 drawableSize) {
        _pixelScale = pixelScale;
        _drawableSize = drawableSize;
    }
    void Translate(const SDL_Event& event, engine::InputFrame& frame);

private:
    int PointerFor(std::int64_t finger, bool allocate);

    glm::vec2 _pixelScale{1.0f};
    glm::vec2 _drawableSize{1.0f};
    glm::vec2 _mouse{0.0f};
    bool _mouseDown = false;
    std::map<std::int64_t, int> _fingers;  // SDL finger id -> pointer id
};

}  // namespace platform::sdl
