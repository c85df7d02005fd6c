/*
 * Converts SDL's mouse, touch, keyboard and window events into entries of the engine's input
 * frame. Between events it remembers the mouse position, whether the mouse is pressed and which
 * pointer id each finger holds, so the engine gets matched presses and releases. Mouse positions
 * are scaled from window points and finger positions from fractions of the window, so SetScreen
 * must be given the current sizes before Translate runs.
 */
#include "platform/sdl/sdl_input.h"

#include <SDL.h>

#include <algorithm>

namespace platform::sdl {

// Letters, digits and function keys are worked out from their ranges, since SDL numbers each run
// consecutively: F11 lies ten after F1, and adding one gives "F11". The keypad's Enter shares the
// name of Return.
std::string KeyName(std::int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('A' + (key - SDLK_a)));
    if (key >= SDLK_0 && key <= SDLK_9) return std::string(1, static_cast<char>('0' + (key - SDLK_0)));
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        std::string name(1, 'F');
        name += std::to_string(key - SDLK_F1 + 1);
        return name;
    }
    switch (key) {
        case SDLK_ESCAPE: return "Escape";
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return "Return";
        case SDLK_SPACE: return "Space";
        case SDLK_BACKSPACE: return "Backspace";
        case SDLK_TAB: return "Tab";
        case SDLK_LEFT: return "Left";
        case SDLK_RIGHT: return "Right";
        case SDLK_UP: return "Up";
        case SDLK_DOWN: return "Down";
        case SDLK_AC_BACK: return "Escape";  // a phone-style back key closes like Escape
        default: return "";
    }
}

// Looks up a finger's pointer id, and hands out a new one only when `allocate` is set. With
// fingers 1 and 2 down, lifting the first frees id 1 for the next finger, while the second keeps
// id 2.
int InputTranslator::PointerFor(std::int64_t finger, bool allocate) {
    if (auto found = _fingers.find(finger); found != _fingers.end()) return found->second;
    // Ids start at 1, so -1 cannot be mistaken for a pointer.
    if (!allocate) return -1;
    // The lowest free id, so ids stay small as fingers come and go.
    int id = 1;
    while (std::any_of(_fingers.begin(), _fingers.end(), [id](const auto& entry) { return entry.second == id; })) ++id;
    _fingers.emplace(finger, id);
    return id;
}

void InputTranslator::Translate(const SDL_Event& event, engine::InputFrame& frame) {
    switch (event.type) {
        case SDL_QUIT: frame.quitRequested = true; break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // Fingers arrive as finger events; their mouse copies would double every tap.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            _mouse = glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * _pixelScale;
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Drops a change that is none, such as the late release of a press already cancelled
            // by losing focus.
            if (down == _mouseDown) break;
            _mouseDown = down;
            frame.pointers.push_back({0, down ? engine::PointerPhase::Down : engine::PointerPhase::Up, _mouse});
            break;
        }
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) break;
            // Stored even when no button is pressed, because a wheel event is reported at this
            // position.
            _mouse = glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)) * _pixelScale;
            // A finger has no hover: the mouse moves the pointer only while pressed.
            if (_mouseDown) frame.pointers.push_back({0, engine::PointerPhase::Move, _mouse});
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
            float delta = event.wheel.preciseY;
            // With flipped scrolling SDL reports the opposite sign; negating it gives the same
            // meaning under both settings.
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            // A purely sideways scroll has no vertical part and pushes nothing.
            if (delta != 0.0f) frame.wheels.push_back({_mouse, delta});
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // SDL gives touch positions from 0 to 1 across the window: 0.5 on a drawable 1080 wide
            // becomes 540.
            const glm::vec2 position = glm::vec2(event.tfinger.x, event.tfinger.y) * _drawableSize;
            const bool down = event.type == SDL_FINGERDOWN;
            const int id = PointerFor(event.tfinger.fingerId, down);
            // A move or release of a finger whose press was not seen has no pointer and is
            // ignored.
            if (id < 0) break;
            const engine::PointerPhase phase = down                            ? engine::PointerPhase::Down
                                               : event.type == SDL_FINGERUP ? engine::PointerPhase::Up
                                                                            : engine::PointerPhase::Move;
            frame.pointers.push_back({id, phase, position});
            // Erased only after the release is pushed, as the id must still belong to this finger
            // until then.
            if (event.type == SDL_FINGERUP) _fingers.erase(event.tfinger.fingerId);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives one press and one release, without the system's repeats between
            // them.
            if (event.key.repeat != 0) break;
            const std::string name = KeyName(event.key.keysym.sym);
            if (name.empty()) break;
            const Uint16 mod = event.key.keysym.mod;
            frame.keys.push_back({name, event.type == SDL_KEYDOWN, (mod & KMOD_ALT) != 0, (mod & KMOD_CTRL) != 0,
                                  (mod & KMOD_SHIFT) != 0});
            break;
        }
        case SDL_WINDOWEVENT:
            // Tested apart from the switch below, so that losing focus both cancels the press and
            // reports the focus change.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _mouseDown) {
                // A press that loses the window never sees its release.
                _mouseDown = false;
                frame.pointers.push_back({0, engine::PointerPhase::Cancel, _mouse});
            }
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: frame.window.push_back(engine::WindowEvent::FocusLost); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: frame.window.push_back(engine::WindowEvent::FocusGained); break;
                case SDL_WINDOWEVENT_MINIMIZED: frame.window.push_back(engine::WindowEvent::Minimized); break;
                case SDL_WINDOWEVENT_RESTORED: frame.window.push_back(engine::WindowEvent::Restored); break;
                default: break;
            }
            break;
        default: break;
    }
}

}  // namespace platform::sdl
