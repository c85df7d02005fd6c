/*
 * Checks that window size, fullscreen and antialiasing settings survive from one run to the next.
 * The first two tests fill an in-memory store and pass it, with parsed options, through the
 * functions that merge the two; the command line wins over stored values. The last test goes the
 * other way: it attaches the store to a real hidden window, changes the window and reads back what
 * was written.
 */
#include "app/window_memory.h"

#include <gtest/gtest.h>

#include <SDL.h>

namespace app {
namespace {

// The `stored` pairs are written before the merge; `windowed` and `fullscreen` are the expected
// result, where nullopt means that no size may come out.
struct RememberCase {
    const char* name;
    std::vector<std::pair<const char*, int>> stored;
    Options command;
    std::optional<WindowSize> windowed;
    bool fullscreen;
};

Options Windowed(int width, int height) {
    Options options;
    options.windowed = WindowSize{width, height};
    return options;
}

Options Fullscreen() {
    Options options;
    options.fullscreen = true;
    return options;
}

TEST(WindowMemoryTest, TheWindowOpensAsThePlayerLeftItUnlessTheCommandLineSays) {
    const std::vector<RememberCase> cases{
        {"nothing stored", {}, {}, std::nullopt, false},
        {"a size", {{kWindowWidthKey, 720}, {kWindowHeightKey, 1280}}, {}, WindowSize{720, 1280}, false},
        {"fullscreen with its windowed size",
         {{kWindowWidthKey, 720}, {kWindowHeightKey, 1280}, {kWindowFullscreenKey, 1}}, {}, WindowSize{720, 1280},
         true},
        {"fullscreen alone", {{kWindowFullscreenKey, 1}}, {}, std::nullopt, true},
        {"fullscreen left", {{kWindowFullscreenKey, 0}}, {}, std::nullopt, false},
        {"a size out of reason", {{kWindowWidthKey, 5}, {kWindowHeightKey, 99999}}, {}, std::nullopt, false},
        {"--windowed wins", {{kWindowWidthKey, 720}, {kWindowHeightKey, 1280}, {kWindowFullscreenKey, 1}},
         Windowed(400, 700), WindowSize{400, 700}, false},
        {"--fullscreen wins", {{kWindowWidthKey, 720}, {kWindowHeightKey, 1280}}, Fullscreen(), std::nullopt, true},
    };
    for (const RememberCase& c : cases) {
        engine::MemorySettingsStore store;
        // Only the listed keys are written, so a case can tell a missing key from a stored 0.
        for (const auto& [key, value] : c.stored) store.SetInt(key, value);
        const Options got = WithRememberedWindow(c.command, &store);
        EXPECT_EQ(got.windowed.has_value(), c.windowed.has_value()) << c.name;
        // The EXPECT above does not stop the test, so both sizes must exist before they are read.
        if (got.windowed && c.windowed) {
            EXPECT_EQ(got.windowed->width, c.windowed->width) << c.name;
            EXPECT_EQ(got.windowed->height, c.windowed->height) << c.name;
        }
        EXPECT_EQ(got.fullscreen, c.fullscreen) << c.name;
    }
    EXPECT_FALSE(WithRememberedWindow(Options{}, nullptr).fullscreen);
}

TEST(WindowMemoryTest, TheAntialiasingAskedForIsKeptAndUsedByLaterRuns) {
    engine::MemorySettingsStore store;
    Options asked;
    asked.msaa = 2;
    EXPECT_EQ(WithKeptMsaa(asked, &store).msaa, 2);
    EXPECT_EQ(store.GetInt(kMsaaKey, -1), 2);
    EXPECT_EQ(WithKeptMsaa(Options{}, &store).msaa, 2) << "a later run without --msaa";
    // Zero is a real request, not the same as leaving the option out: it must replace the kept 2.
    asked.msaa = 0;
    EXPECT_EQ(WithKeptMsaa(asked, &store).msaa, 0) << "the command line wins and is kept";
    EXPECT_EQ(WithKeptMsaa(Options{}, &store).msaa, 0);

    engine::MemorySettingsStore fresh;
    EXPECT_FALSE(WithKeptMsaa(Options{}, &fresh).msaa) << "nothing kept: the renderer picks";
    engine::MemorySettingsStore broken;
    broken.SetInt(kMsaaKey, 16);
    EXPECT_FALSE(WithKeptMsaa(Options{}, &broken).msaa) << "a kept value out of reason is left out";
    EXPECT_EQ(WithKeptMsaa(asked, nullptr).msaa, 0);
}

TEST(WindowMemoryTest, FullscreenAndTheWindowedSizeAreStoredAsThePlayerChangesThem) {
    platform::sdl::WindowOptions options;
    options.width = 400;
    options.height = 700;
    options.hidden = true;
    options.vsync = false;
    options.msaaSamples = 0;
    platform::sdl::WindowError kind = platform::sdl::WindowError::None;
    std::string message;
    const auto window = platform::sdl::SdlWindow::Create(options, kind, message);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window here: " << message;
    const auto store = std::make_shared<engine::MemorySettingsStore>();
    RememberWindow(*window, store);

    // No event loop runs here, so the test reports the resize itself; without NotifyResized the
    // store would not be told.
    SDL_SetWindowSize(window->native(), 450, 800);
    window->NotifyResized();
    EXPECT_EQ(store->GetInt(kWindowWidthKey), 450);
    EXPECT_EQ(store->GetInt(kWindowHeightKey), 800);
    window->ToggleFullscreen();
    // The default of -1 tells a key that was never written from a stored 0, which matters again
    // after the second toggle.
    EXPECT_EQ(store->GetInt(kWindowFullscreenKey, -1), 1);
    window->NotifyResized();  // the fullscreen size is not the window's own
    EXPECT_EQ(store->GetInt(kWindowWidthKey), 450);
    window->ToggleFullscreen();
    EXPECT_EQ(store->GetInt(kWindowFullscreenKey, -1), 0);

    // The next start opens as left.
    const Options next = WithRememberedWindow(Options{}, store.get());
    // Must be an ASSERT, since the next line reads the size.
    ASSERT_TRUE(next.windowed);
    EXPECT_EQ(next.windowed->width, 450);
    EXPECT_FALSE(next.fullscreen);
}

}  // namespace
}  // namespace app
