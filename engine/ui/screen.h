#pragma once
// The drawable size of the window in pixels. The app sets it every frame from
// the platform's drawable; a headless run keeps the portrait default. Screen
// points everywhere in the engine (pointer input, the UI's screen corners,
// the render list) are pixels of this drawable, origin top-left, y down.

#include <glm/glm.hpp>

namespace engine {

struct ScreenSize {
    int width = 1080;
    int height = 1920;

    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 1080;
    static constexpr int DEFAULT_HEIGHT = 1920;

    static int width();
    static int height();
    static ScreenSize size();
    // A size below one pixel on either side is kept at one, so scales and
    // ratios derived from it stay finite.
    static void SetSize(int width, int height);
    static void SetSize(const ScreenSize& size) { SetSize(size.width, size.height); }
    static void ResetToDefault() { SetSize(DEFAULT_WIDTH, DEFAULT_HEIGHT); }
};

// Sets the screen size for a scope and puts the previous one back after it
// (tests that try other window shapes).
class ScreenSizeScope {
public:
    explicit ScreenSizeScope(const ScreenSize& size) : previous_(Screen::size()) { Screen::SetSize(size); }
    ScreenSizeScope(const ScreenSizeScope&) = delete;
    ScreenSizeScope& operator=(const ScreenSizeScope&) = delete;
    ~ScreenSizeScope() { Screen::SetSize(previous_); }

private:
    ScreenSize previous_;
};

}  // namespace engine
