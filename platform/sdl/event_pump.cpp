/*
 * Turns the queued SDL events into one input frame per poll. Each event first gets the window's
 * own handling, then goes through the pointer and key translator and the pad translator, which
 * both append to the same frame.
 */
#include "platform/sdl/event_pump.h"

#include <SDL.h>

namespace platform::sdl {

void EventPump::Handle(const SDL_Event& event, engine::InputFrame& frame) {
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        _window.NotifyResized();
    }
    if (event.type == SDL_KEYDOWN && event.key.repeat == 0) {
        const SDL_Keycode key = event.key.keysym.sym;
        const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
        if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER))) _window.ToggleFullscreen();
    }
    // Set again for each event, since a resize or fullscreen switch handled before it changes the
    // scale its position needs.
    _translator.SetScreen(_window.PixelScale(), glm::vec2(_window.DrawableSize()));
    _translator.Translate(event, frame);
    _pads.Translate(event, frame);
}

PumpResult EventPump::Poll(bool gamePaused) {
    PumpResult result;
    SDL_Event event;
    if (gamePaused) {
        result.slept = true;
        if (SDL_WaitEventTimeout(&event, PAUSED_WAIT_MS) != 0) Handle(event, result.input);
    }
    while (SDL_PollEvent(&event) != 0) Handle(event, result.input);
    // A quit ends the wait, so closing a minimised game does not need one more event.
    while (_blockWhileAsleep && _window.IsAsleep() && !result.input.quitRequested) {
        result.slept = true;
        if (SDL_WaitEvent(&event) == 0) break;
        Handle(event, result.input);
    }
    return result;
}

}  // namespace platform::sdl
