#pragma once
// Input of one frame, as the platform hands it to the engine. Positions are
// screen pixels of the drawable, origin top-left, y down. The mouse arrives as
// pointer 0; each real touch has its own id.

#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
    int pointerId = 0;
    PointerPhase phase = PointerPhase::Down;
    glm::vec2 position{0.0f};
};

// Key names are the engine's own: "Escape", "Return", "Space", "F11", "Left",
// "Right", "Up", "Down", letters in upper case ("Y", "N"), digits ("1").
struct KeyEvent {
    std::string key;
    bool down = true;
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
};

// A game controller's buttons by their place on the pad, not by the letter
// printed on them. The platform turns the left stick into the D-pad.
enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight };

struct PadEvent {
    enum class Kind { Button, Added, Removed };
    Kind kind = Kind::Button;
    int pad = 0;  // which controller, as the platform numbers them
    PadButton button = PadButton::A;
    bool down = true;
};

struct WheelEvent {
    glm::vec2 position{0.0f};
    float delta = 0.0f;  // notches, positive away from the user
};

// What happened to the game's window, in the order it happened.
enum class WindowEvent { FocusLost, FocusGained, Minimized, Restored };

struct InputFrame {
    std::vector<PointerEvent> pointers;
    std::vector<KeyEvent> keys;
    std::vector<WheelEvent> wheels;
    std::vector<PadEvent> pads;
    std::vector<WindowEvent> window;
    bool quitRequested = false;
};

// Whether the game's window is in the background (out of focus or
// minimised), as its events tell. A window counts as in focus until told
// otherwise, so one that never reports focus never pauses the game.
class WindowFocus {
public:
    void Apply(const std::vector<WindowEvent>& events) {
        for (const WindowEvent event : events) {
            switch (event) {
                case WindowEvent::FocusLost: _focused = false; break;
                case WindowEvent::FocusGained: _focused = true; break;
                case WindowEvent::Minimized: _minimized = true; break;
                case WindowEvent::Restored: _minimized = false; break;
            }
        }
    }
    bool inBackground() const { return !_focused || _minimized; }

private:
    bool _focused = true;
    bool _minimized = false;
};

}  // namespace engine
