/*
 * Feeds hand-built SDL events to an InputTranslator and checks the engine input it appends to an
 * InputFrame: pointers, keys, wheel steps and the quit request. No window is opened and no SDL
 * event queue is used. The translator carries state from one event to the next, such as the screen
 * scale, the last mouse position, a held press and the finger ids, so the order of the Translate
 * calls is part of each test.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/sdl/sdl_input.h"

namespace platform::sdl {
namespace {

// The default device 0 stands for a real mouse; passing SDL_TOUCH_MOUSEID marks an event that SDL
// made up from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// SDL gives finger positions as fractions of the window, from 0 to 1, unlike the mouse's window
// coordinates.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, Uint16 mod = 0, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat;
    return e;
}

TEST(SdlInput, MouseIsPointerZeroInDrawablePixels) {
    InputTranslator translator;
    // The first argument scales mouse positions, so (100, 200) becomes (200, 400); the second is
    // the drawable size.
    translator.SetScreen({2.0f, 2.0f}, {1080, 1920});  // a high-DPI window
    engine::InputFrame frame;
    translator.Translate(MouseMotion(5, 5), frame);  // hovering is no touch
    translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), frame);
    translator.Translate(MouseMotion(110, 210), frame);
    translator.Translate(MouseButton(SDL_MOUSEBUTTONUP, 120, 220), frame);
    // Four events give three entries, because the move before the press is left out.
    ASSERT_EQ(frame.pointers.size(), 3u);
    EXPECT_EQ(frame.pointers[0].phase, engine::PointerPhase::Down);
    EXPECT_EQ(frame.pointers[0].position, glm::vec2(200, 400));
    EXPECT_EQ(frame.pointers[1].phase, engine::PointerPhase::Move);
    EXPECT_EQ(frame.pointers[1].position, glm::vec2(220, 420));
    EXPECT_EQ(frame.pointers[2].phase, engine::PointerPhase::Up);
    for (const auto& p : frame.pointers) EXPECT_EQ(p.pointerId, 0);
}

// SDL can report one touch both as a finger and as a mouse. Without this filter a tap would also
// press pointer 0.
TEST(SdlInput, MouseCopiesOfTouchesAreIgnored) {
    InputTranslator translator;
    engine::InputFrame frame;
    translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID), frame);
    translator.Translate(MouseMotion(12, 12, SDL_TOUCH_MOUSEID), frame);
    translator.Translate(MouseButton(SDL_MOUSEBUTTONUP, 12, 12, SDL_TOUCH_MOUSEID), frame);
    EXPECT_TRUE(frame.pointers.empty());
}

TEST(SdlInput, FingersGetTheirOwnPointersInDrawablePixels) {
    InputTranslator translator;
    // Fingers are multiplied by the drawable size: (0.5, 0.25) of 1000 x 2000 is (500, 500).
    translator.SetScreen({1.0f, 1.0f}, {1000, 2000});
    engine::InputFrame frame;
    translator.Translate(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f), frame);
    translator.Translate(Finger(SDL_FINGERDOWN, 91, 0.1f, 0.1f), frame);
    translator.Translate(Finger(SDL_FINGERMOTION, 77, 0.6f, 0.25f), frame);
    translator.Translate(Finger(SDL_FINGERUP, 77, 0.6f, 0.25f), frame);
    translator.Translate(Finger(SDL_FINGERDOWN, 12, 0.2f, 0.2f), frame);  // reuses the freed id
    ASSERT_EQ(frame.pointers.size(), 5u);
    // Finger ids start at 1, as 0 belongs to the mouse. SDL's 77 becomes 1 and 91 becomes 2;
    // lifting 77 frees 1, which finger 12 then takes while 91 still holds 2.
    EXPECT_EQ(frame.pointers[0].pointerId, 1);
    EXPECT_EQ(frame.pointers[0].position, glm::vec2(500, 500));
    EXPECT_EQ(frame.pointers[1].pointerId, 2);
    EXPECT_EQ(frame.pointers[2].pointerId, 1);
    EXPECT_EQ(frame.pointers[2].phase, engine::PointerPhase::Move);
    EXPECT_EQ(frame.pointers[3].phase, engine::PointerPhase::Up);
    EXPECT_EQ(frame.pointers[4].pointerId, 1);
}

TEST(SdlInput, KeysUseTheEngineNames) {
    // Letters are named in upper case though SDL's key codes are lower case, both Enter keys share
    // one name, and a key without an engine name gives an empty string.
    const std::vector<std::pair<SDL_Keycode, std::string>> cases = {
        {SDLK_ESCAPE, "Escape"}, {SDLK_RETURN, "Return"}, {SDLK_SPACE, "Space"}, {SDLK_F11, "F11"},
        {SDLK_LEFT, "Left"},     {SDLK_RIGHT, "Right"},   {SDLK_UP, "Up"},       {SDLK_DOWN, "Down"},
        {SDLK_y, "Y"},           {SDLK_n, "N"},           {SDLK_1, "1"},         {SDLK_F1, "F1"},
        {SDLK_KP_ENTER, "Return"}, {SDLK_CAPSLOCK, ""},
    };
    for (const auto& [key, name] : cases) EXPECT_EQ(KeyName(key), name) << key;
}

TEST(SdlInput, KeyEventsCarryModifiersAndSkipRepeats) {
    InputTranslator translator;
    engine::InputFrame frame;
    translator.Translate(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), frame);
    translator.Translate(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT, 1), frame);
    translator.Translate(Key(SDL_KEYUP, SDLK_y, KMOD_LSHIFT | KMOD_LCTRL), frame);
    // The second event is a repeat and adds nothing, so index 1 is the key release. Left-hand
    // modifiers set the plain alt, ctrl and shift flags.
    ASSERT_EQ(frame.keys.size(), 2u);
    EXPECT_EQ(frame.keys[0].key, "Return");
    EXPECT_TRUE(frame.keys[0].down);
    EXPECT_TRUE(frame.keys[0].alt);
    EXPECT_FALSE(frame.keys[1].down);
    EXPECT_TRUE(frame.keys[1].ctrl && frame.keys[1].shift);
}

TEST(SdlInput, WheelAndQuit) {
    InputTranslator translator;
    engine::InputFrame frame;
    // The wheel event below sets no position, so the translator must remember this one, even
    // though a move without a press adds no pointer.
    translator.Translate(MouseMotion(30, 40), frame);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 1.5f;
    wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    translator.Translate(wheel, frame);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    translator.Translate(quit, frame);
    ASSERT_EQ(frame.wheels.size(), 1u);
    // A flipped direction reverses the sign, and the fraction survives because the delta comes
    // from preciseY.
    EXPECT_FLOAT_EQ(frame.wheels[0].delta, -1.5f);
    EXPECT_EQ(frame.wheels[0].position, glm::vec2(30, 40));
    EXPECT_TRUE(frame.quitRequested);
}

TEST(SdlInput, LosingFocusCancelsAHeldPress) {
    InputTranslator translator;
    engine::InputFrame frame;
    translator.Translate(MouseButton(SDL_MOUSEBUTTONDOWN, 1, 1), frame);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    translator.Translate(focus, frame);
    // After the cancel the button no longer counts as held, so this move is mere hovering and the
    // frame keeps two entries, Down and Cancel.
    translator.Translate(MouseMotion(5, 5), frame);
    ASSERT_EQ(frame.pointers.size(), 2u);
    EXPECT_EQ(frame.pointers[1].phase, engine::PointerPhase::Cancel);
}

}  // namespace
}  // namespace platform::sdl
