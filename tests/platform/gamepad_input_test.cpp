/*
 * Checks how SDL controller events become the pad events of an input frame, first with events
 * built by hand and then with virtual controllers that SDL itself reports on. The translator keeps
 * the state of the stick from call to call, while the frame just collects, so a test clears the
 * frame when it wants to see one step alone. The tests with virtual controllers start and stop
 * SDL's subsystems themselves and skip where a virtual joystick or a window cannot be had.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <vector>

#include "platform/sdl/gamepad_haptics.h"
#include "platform/sdl/gamepad_input.h"
#include "platform/sdl/virtual_pad.h"

namespace platform::sdl {
namespace {

using engine::PadButton;
using engine::PadEvent;

// Builds a button event by hand. The state field stays zero for a press as well as a release, so
// the translator has to tell them apart by the event's type.
SDL_Event Button(Uint32 type, Uint8 button, SDL_JoystickID pad = 3) {
    SDL_Event e{};
    e.type = type;
    e.cbutton.which = pad;
    e.cbutton.button = button;
    return e;
}

SDL_Event Axis(Uint8 axis, Sint16 value, SDL_JoystickID pad = 3) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = axis;
    e.caxis.value = value;
    return e;
}

// A button event cut down to what the tests compare. The defaulted equality lets whole vectors be
// compared, which checks order and count along with the content.
struct Pressed {
    PadButton button;
    bool down;
    friend bool operator==(const Pressed&, const Pressed&) = default;
};

// Picks the button events out of a frame in the order they came. Plug and unplug events are passed
// over, so a test can compare presses after a controller has been added.
std::vector<Pressed> Buttons(const engine::InputFrame& frame) {
    std::vector<Pressed> out;
    for (const PadEvent& e : frame.pads) {
        if (e.kind == PadEvent::Kind::Button) out.push_back({e.button, e.down});
    }
    return out;
}

TEST(PadTranslatorTest, ButtonsArriveByTheirPlaceOnThePad) {
    PadTranslator pads;
    engine::InputFrame frame;
    for (const auto& [sdl, ours] : std::vector<std::pair<Uint8, PadButton>>{
             {SDL_CONTROLLER_BUTTON_A, PadButton::A},
             {SDL_CONTROLLER_BUTTON_B, PadButton::B},
             {SDL_CONTROLLER_BUTTON_START, PadButton::Start},
             {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PadButton::LeftShoulder},
             {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PadButton::RightShoulder},
             {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PadButton::DPadLeft},
             {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PadButton::DPadDown}}) {
        // Without a fresh frame the events of earlier buttons would still be in the list compared
        // below.
        frame = {};
        pads.Translate(Button(SDL_CONTROLLERBUTTONDOWN, sdl), frame);
        pads.Translate(Button(SDL_CONTROLLERBUTTONUP, sdl), frame);
        EXPECT_EQ(Buttons(frame), (std::vector<Pressed>{{ours, true}, {ours, false}})) << int(sdl);
        EXPECT_EQ(frame.pads.front().pad, 3);
    }
    frame = {};
    pads.Translate(Button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSTICK), frame);
    EXPECT_TRUE(frame.pads.empty()) << "a button the game has no use for is left out";
}

TEST(PadTranslatorTest, TheLeftStickIsTheDPadWithSomeGive) {
    PadTranslator pads;
    engine::InputFrame frame;
    // The stick presses at one threshold and lets go at a lower one. The value halfway between
    // them is used to show that a held direction stays held there.
    const Sint16 half = PadTranslator::PRESS_AT;
    const Sint16 between = (PadTranslator::PRESS_AT + PadTranslator::RELEASE_AT) / 2;
    for (const Sint16 value : {Sint16(4000), half, Sint16(30000), between, Sint16(2000), Sint16(-half), Sint16(-30000)}) {
        // The seven positions go into one frame, so a repeated press, such as a second one at
        // 30000 after the threshold was reached, would show as an extra event.
        pads.Translate(Axis(SDL_CONTROLLER_AXIS_LEFTX, value), frame);
    }
    // Pushed right past the threshold, held while between the thresholds, let go, then pushed left.
    EXPECT_EQ(Buttons(frame), (std::vector<Pressed>{{PadButton::DPadRight, true},
                                                    {PadButton::DPadRight, false},
                                                    {PadButton::DPadLeft, true}}));
    frame = {};
    // The translator still holds left from the -30000 above, so one jump to the other side has to
    // give the release first and then the new press.
    pads.Translate(Axis(SDL_CONTROLLER_AXIS_LEFTX, 30000), frame);
    EXPECT_EQ(Buttons(frame), (std::vector<Pressed>{{PadButton::DPadLeft, false}, {PadButton::DPadRight, true}}))
        << "flicked from one side to the other";
    frame = {};
    // The stick is still held to the right on the other axis; that direction has not changed, so
    // it must not be reported again.
    pads.Translate(Axis(SDL_CONTROLLER_AXIS_LEFTY, -30000), frame);
    pads.Translate(Axis(SDL_CONTROLLER_AXIS_RIGHTX, 30000), frame);
    EXPECT_EQ(Buttons(frame), (std::vector<Pressed>{{PadButton::DPadUp, true}})) << "up is negative; the right stick is no D-pad";
}

TEST(PadTranslatorTest, PlugAndUnplugArriveAsTheirOwnEvents) {
    PadTranslator pads;
    engine::InputFrame frame;
    SDL_Event added{};
    added.type = SDL_CONTROLLERDEVICEADDED;
    // In an added event SDL puts a device index here, in a removed event an instance id. The pad
    // number is therefore checked for the removed event alone.
    added.cdevice.which = 5;
    SDL_Event removed = added;
    removed.type = SDL_CONTROLLERDEVICEREMOVED;
    pads.Translate(added, frame);
    pads.Translate(removed, frame);
    ASSERT_EQ(frame.pads.size(), 2u);
    EXPECT_EQ(frame.pads[0].kind, PadEvent::Kind::Added);
    EXPECT_EQ(frame.pads[1].kind, PadEvent::Kind::Removed);
    EXPECT_EQ(frame.pads[1].pad, 5);
}

// A virtual controller plugged in and out: the input opens it, hears its
// buttons through SDL's game controller API, and closes it.
TEST(GamepadInputTest, AVirtualControllerIsOpenedHeardAndClosed) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    GamepadInput input;
    // The virtual controller gets six axes, as many buttons as SDL knows for a controller, and no
    // hats.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        GTEST_SKIP() << "no virtual joystick: " << SDL_GetError();
    }
    engine::InputFrame frame;
    SDL_Event event;
    // The update makes SDL look at the virtual device and queue what changed; the loop then hands
    // the queue to the input. The frame is not cleared, so it gathers the events of the whole
    // test.
    const auto pump = [&] {
        SDL_GameControllerUpdate();
        while (SDL_PollEvent(&event) != 0) input.Translate(event, frame);
    };
    pump();
    EXPECT_EQ(input.connected(), 1);
    // This second handle is there to set the virtual buttons. SDL counts the opens of a joystick,
    // so closing it later does not close the one the input holds.
    SDL_Joystick* stick = SDL_JoystickOpen(device);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    pump();
    // The pump between press and release is needed: set and cleared before one update, the button
    // would show no change at all.
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 0);
    pump();
    EXPECT_EQ(Buttons(frame), (std::vector<Pressed>{{PadButton::A, true}, {PadButton::A, false}}));
    SDL_JoystickClose(stick);
    SDL_JoystickDetachVirtual(device);
    pump();
    EXPECT_EQ(input.connected(), 0);
    bool added = false, removed = false;
    for (const PadEvent& e : frame.pads) {
        added |= e.kind == PadEvent::Kind::Added;
        removed |= e.kind == PadEvent::Kind::Removed;
    }
    EXPECT_TRUE(added && removed);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// The bot's pad in a window: every button set on the virtual pad comes back
// through SDL's events as that button of a game controller, pressed and let
// go, with nothing but the polls a frame makes. The window is one that never
// gets the keyboard's focus, as an autoplay run's may not.
TEST(GamepadInputTest, EachButtonOfTheVirtualPadComesBackAsThatButton) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) GTEST_SKIP() << SDL_GetError();
    // By default SDL drops controller presses while the program's windows lack the keyboard focus,
    // and a hidden window does not get it.
    SDL_Window* window = SDL_CreateWindow("pad", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    if (!window) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
        GTEST_SKIP() << "no window: " << SDL_GetError();
    }
    {
        // The input and the pad live in an inner scope so that both are gone before the SDL
        // subsystems are shut down below.
        GamepadInput input;
        VirtualPad pad;
        if (!pad.attached()) GTEST_SKIP() << "no virtual joystick: " << pad.error();
        const auto poll = [&input] {
            engine::InputFrame frame;
            SDL_Event event;
            while (SDL_PollEvent(&event) != 0) input.Translate(event, frame);
            return frame;
        };
        // The first poll brings the plugging in, which is kept out of the frames compared in the
        // loop.
        const engine::InputFrame plugged = poll();
        ASSERT_EQ(input.connected(), 1);
        ASSERT_FALSE(plugged.pads.empty());
        EXPECT_EQ(plugged.pads.front().kind, PadEvent::Kind::Added);
        for (const PadButton button : {PadButton::A, PadButton::B, PadButton::X, PadButton::Y, PadButton::Back,
                                       PadButton::Start, PadButton::LeftShoulder, PadButton::RightShoulder,
                                       PadButton::DPadUp, PadButton::DPadDown, PadButton::DPadLeft,
                                       PadButton::DPadRight}) {
            // Press and release each get a poll and a frame of their own, so a late, doubled or
            // swapped event would land in the wrong frame and fail the comparison.
            pad.Set(button, true);
            const engine::InputFrame down = poll();
            pad.Set(button, false);
            const engine::InputFrame up = poll();
            EXPECT_EQ(Buttons(down), (std::vector<Pressed>{{button, true}})) << static_cast<int>(button);
            EXPECT_EQ(Buttons(up), (std::vector<Pressed>{{button, false}})) << static_cast<int>(button);
        }
    }
    SDL_Event event;
    // Empties the queue of what the pad left behind when it was unplugged at the end of the scope.
    while (SDL_PollEvent(&event) != 0) {}
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

// The game looks for a pad to rumble as it starts; finding none must leave
// the pads' input listening, so a pad plugged in later is heard.
TEST(GamepadInputTest, APadPluggedInAfterTheRumbleFoundNoneIsHeard) {
    // The input alone holds the subsystem, as in the game.
    GamepadInput input;
    // The input was to start the controller subsystem itself; if it is not running, there is
    // nothing to listen with.
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) GTEST_SKIP() << SDL_GetError();
    // A real controller could be opened for rumble, and the case of finding none would not arise.
    if (SDL_NumJoysticks() > 0) GTEST_SKIP() << "a controller is plugged in already";
    {
        const std::unique_ptr<GamepadHaptics> rumble = GamepadHaptics::Open();
        EXPECT_EQ(rumble, nullptr);
        VirtualPad pad;
        ASSERT_TRUE(pad.attached()) << pad.error();
        engine::InputFrame frame;
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) input.Translate(event, frame);
        EXPECT_EQ(input.connected(), 1);
        ASSERT_FALSE(frame.pads.empty());
        EXPECT_EQ(frame.pads.front().kind, PadEvent::Kind::Added);
    }
    // The virtual pad has gone with its scope, so its removal is passed on to the input here. The
    // frame is not looked at.
    engine::InputFrame unplugged;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) input.Translate(event, unplugged);
}

}  // namespace
}  // namespace platform::sdl
