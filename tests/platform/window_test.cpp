// The game's window on the desktop: its smallest size, and how its focus
// reaches the world through the event pump. Window events are pushed into
// SDL's queue as the window manager would send them.

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>

#include "engine/core/world.h"
#include "engine/device/null_devices.h"
#include "platform/sdl/event_pump.h"
#include "platform/sdl/sdl_window.h"

namespace platform::sdl {
namespace {

// Returns null when the window cannot be opened, and drops the kind and message of the error, so
// each caller checks the pointer and skips.
std::unique_ptr<SdlWindow> HiddenWindow(int width, int height, glm::ivec2 minimumSize = {0, 0}) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.hidden = true;
    options.vsync = false;
    options.msaaSamples = 0;
    options.minimumSize = minimumSize;
    WindowError kind = WindowError::None;
    std::string message;
    return SdlWindow::Create(options, kind, message);
}

// This only queues the event; nothing reacts until the pump polls. The window id marks the event
// as this window's. A failed assert here leaves this helper but not the test that called it.
void PushWindowEvent(const SdlWindow& window, Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = SDL_GetWindowID(window.native());
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

TEST(SdlWindowTest, ThePlayerCannotShrinkTheWindowBelowItsMinimum) {
    const auto window = HiddenWindow(200, 300, kMinimumWindowSize);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here";
    int minWidth = 0, minHeight = 0;
    SDL_GetWindowMinimumSize(window->native(), &minWidth, &minHeight);
    EXPECT_EQ(glm::ivec2(minWidth, minHeight), kMinimumWindowSize);
    EXPECT_EQ(window->WindowSize(), kMinimumWindowSize) << "asked smaller, it opens at the minimum";
    SDL_SetWindowSize(window->native(), 100, 100);
    EXPECT_EQ(window->WindowSize(), kMinimumWindowSize);
    SDL_SetWindowSize(window->native(), 720, 1280);
    EXPECT_EQ(window->WindowSize(), glm::ivec2(720, 1280));
    // The minimum keeps the portrait canvas's smallest labels (30 px) at 10 px or more.
    const float scale = std::min(kMinimumWindowSize.x / 1080.0f, kMinimumWindowSize.y / 1920.0f);
    // The canvas shrinks by the tighter of the two ratios. A minimum of 360 x 640, for instance,
    // gives one third both ways, and 30 px labels come out at 10 px; the small slack absorbs float
    // rounding.
    EXPECT_GE(30.0f * scale, 10.0f - 1e-4f);
}

TEST(SdlWindowTest, AWindowForTestsHasNoMinimum) {
    const auto window = HiddenWindow(256, 256);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here";
    EXPECT_EQ(window->WindowSize(), glm::ivec2(256, 256));
}

TEST(SdlWindowTest, SwitchingFullscreenIsToldToTheApp) {
    const auto window = HiddenWindow(360, 640);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here";
    std::vector<bool> told;
    window->onFullscreenChanged = [&](bool fullscreen) { told.push_back(fullscreen); };
    window->ToggleFullscreen();
    window->ToggleFullscreen();
    // No event pump runs in this test, so both calls must have arrived from inside
    // ToggleFullscreen itself.
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window->fullscreen());
}

// A hidden window, its event pump and a world that pauses in the background. A test pushes events
// and then calls Frame, which carries them from SDL's queue through the pump into the world. A
// skip in SetUp also skips the test's body, so the tests may use window and pump without checking
// them.
class WindowFocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = HiddenWindow(360, 640);
        if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here";
        // Opening a window queues events of its own. They are dropped here, after the window
        // exists and before a test pushes anything, so that they do not mix with the test's
        // events.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        pump = std::make_unique<EventPump>(*window);
        // A hidden window reads as asleep: the pump must hand its events over, not wait for it to wake.
        pump->SetBlockWhileAsleep(false);
        world.SetPauseInBackground(true);
    }

    // One turn of the game loop.
    void Frame() {
        // The poll is told the pause state the previous step left behind. The frame that delivers
        // a focus loss therefore still polls as running, and only the next one polls as paused.
        PumpResult pumped = pump->Poll(world.applicationPaused());
        world.Step(engine::World::FIXED_STEP, std::move(pumped.input));
    }

    // Members are destroyed in reverse order: the world goes before the devices it was built on,
    // and the pump before the window it was given.
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<EventPump> pump;
    engine::NullDevices devices;
    engine::World world{devices.devices()};
};

TEST_F(WindowFocusTest, LosingTheFocusPausesTheWorldAndGettingItBackResumes) {
    Frame();
    PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    ASSERT_TRUE(world.applicationPaused());
    EXPECT_TRUE(devices.audio->suspended());
    const double time = world.clock().unscaledTimeExact();

    // A paused game's poll waits for the next event, a quarter second at most.
    const auto before = std::chrono::steady_clock::now();
    const PumpResult idle = pump->Poll(true);
    const auto waited = std::chrono::steady_clock::now() - before;
    EXPECT_TRUE(idle.slept);
    // Far above the quarter second, so a slow machine passes while a poll that hangs on much
    // longer does not.
    EXPECT_LT(waited, std::chrono::seconds(5));
    world.Step(engine::World::FIXED_STEP, idle.input);
    // Even the unscaled clock must stand still while the world is paused, although it was stepped.
    EXPECT_DOUBLE_EQ(world.clock().unscaledTimeExact(), time);

    PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_GAINED);
    // This frame still polls as paused, but the focus event is already queued. The step in the
    // same frame must resume the world and move the clock on.
    Frame();
    EXPECT_FALSE(world.applicationPaused());
    EXPECT_FALSE(devices.audio->suspended());
    EXPECT_GT(world.clock().unscaledTimeExact(), time);
}

TEST_F(WindowFocusTest, MinimisingPausesUntilTheWindowIsRestored) {
    // No focus loss is pushed with it, so minimising has to pause the world by itself.
    PushWindowEvent(*window, SDL_WINDOWEVENT_MINIMIZED);
    Frame();
    EXPECT_TRUE(world.applicationPaused());
    PushWindowEvent(*window, SDL_WINDOWEVENT_RESTORED);
    Frame();
    EXPECT_FALSE(world.applicationPaused());
}

TEST_F(WindowFocusTest, APressCutShortByTheFocusLossIsCancelledBeforeThePause) {
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = 10;
    press.button.y = 10;
    ASSERT_EQ(SDL_PushEvent(&press), 1);
    // The press is consumed before the handler below is added, so phases records only what the
    // focus loss brings.
    Frame();
    std::vector<engine::PointerPhase> phases;
    // The handler keeps a reference to the local phases while the world belongs to the fixture, so
    // the world must not be stepped once this test's body has ended.
    world.AddInputHandler(0, [&](engine::InputFrame& input) {
        for (const engine::PointerEvent& pointer : input.pointers) phases.push_back(pointer.phase);
    });
    PushWindowEvent(*window, SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_TRUE(world.applicationPaused());
    // Exactly one Cancel, delivered to the handler in the very frame that ends paused: the pause
    // must not swallow it.
    EXPECT_EQ(phases, (std::vector<engine::PointerPhase>{engine::PointerPhase::Cancel}));
}

}  // namespace
}  // namespace platform::sdl
