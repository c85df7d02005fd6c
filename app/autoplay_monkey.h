#pragma once
// The careless hand of the monkey bot: an impatient player who does not wait
// for the game. At random moments, camera flights, falls, screen animations
// and ads included, it taps a random point (anywhere on the screen, on a
// button of any screen that shows, pressable or not, or on a card of any board
// in view, other tables' boards included), sometimes twice in quick
// succession or with a swipe, or it hits a key: the game's own (1 to 4, Y, N)
// or another a player might hit. Escape, which leaves a match, comes rarely,
// and so does the match's quit button, so that matches mostly end.
//
// Each action is a short script of input frames given through the engine's
// input path, as a finger and a keyboard would; the draws come from the
// hand's own generator, so a seeded run repeats. Between its actions the
// monkey's sensible hand (the autoplay bot) plays on and ends the matches.

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/autoplay_strategy.h"
#include "engine/core/world.h"
#include "engine/device/input.h"

namespace app {

class MonkeyHand {
public:
    // How often, on average, the hand does something careless.
    static constexpr double ACTIONS_PER_SECOND = 0.8;
    // One key hit in this many is Escape.
    static constexpr int ESCAPE_ONE_IN = 40;
    // One button tap in this many may go to the match's quit button.
    static constexpr int QUIT_BUTTON_ONE_IN = 40;
    // The same finger as the sensible hand: one hand, one finger down at a time.
    static constexpr int FINGER = 7;

    enum class Action { Tap, DoubleTap, Swipe, Key };
    enum class Aim { Anywhere, Button, Card };

    explicit MonkeyHand(std::uint32_t seed);

    // Adds this frame's part of a careless action to `input`, maybe starting
    // one. True while an action is under way: the sensible hand waits.
    bool BeforeFrame(engine::World& world, engine::InputFrame& input);

    long long actions() const { return _actions; }

private:
    struct FrameInput {
        std::vector<engine::PointerEvent> pointers;
        std::vector<engine::KeyEvent> keys;
    };
    struct Target {
        std::string aim;  // what the point was aimed at, for the trace
        glm::vec2 point{0.0f};
    };

    void Start(engine::World& world);
    Target Choose(engine::World& world);
    Target AnyPoint();
    bool AnyButton(engine::World& world, Target& target);
    bool AnyCard(engine::World& world, Target& target);
    std::string AnyKey();
    void Tap(const glm::vec2& point);
    glm::vec2 Near(const glm::vec2& point, float reach);
    float Uniform(float low, float high);
    int Index(int count);
    bool OneIn(int n);

    BotRandom _random;
    std::deque<FrameInput> _script;
    long long _actions = 0;
};

const char* MonkeyActionName(MonkeyHand::Action action);
// A screen coordinate as the trace writes it: to a tenth of a pixel.
double TracePixel(float value);

}  // namespace app
