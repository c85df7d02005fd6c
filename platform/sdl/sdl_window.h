#pragma once
// The game's window with its OpenGL 3.3 core context: portrait by default,
// resizable, high-DPI aware; F11 or Alt+Enter switches fullscreen.

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

struct SDL_Window;

namespace platform::sdl {

inline constexpr const char* kWindowTitle = "Trapdoor Tournament";
// The smallest window the player can make, in points: a third of the
// portrait canvas (1080 x 1920), so its 30 px labels still read at 10 px and
// most texts at 13 px or more, on a screen of 720 lines.
inline constexpr glm::ivec2 kMinimumWindowSize{360, 640};

struct WindowOptions {
    std::string title = kWindowTitle;
    int width = 540;  // window points
    int height = 960;
    bool fullscreen = false;
    bool hidden = false;  // tests and benchmarks draw without showing anything
    bool vsync = true;
    int msaaSamples = 4;  // quietly fewer when the driver cannot
    // The player cannot make the window smaller; it opens at least this big.
    // None (0 x 0) for the hidden windows of tests, whose pixels are counted.
    glm::ivec2 minimumSize{0, 0};
};

enum class WindowError { None, NoDisplay, NoOpenGl33 };

class SdlWindow {
public:
    static std::unique_ptr<SdlWindow> Create(const WindowOptions& options, WindowError& kind, std::string& message);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    glm::ivec2 DrawableSize() const;
    glm::ivec2 WindowSize() const;
    // Drawable pixels per window point (2 on a high-DPI screen).
    glm::vec2 PixelScale() const;
    int msaaSamples() const { return _msaaSamples; }
    bool fullscreen() const { return _fullscreen; }
    // Minimised or hidden: the loop waits instead of drawing.
    bool IsAsleep() const;

    void Swap();
    void ToggleFullscreen();
    // Told whenever fullscreen is switched, so the app can remember it.
    std::function<void(bool fullscreen)> onFullscreenChanged;
    // Told the new window size (points) whenever the player resizes the window
    // outside fullscreen, so the app can remember it.
    std::function<void(int width, int height)> onResized;
    void NotifyResized();

    SDL_Window* native() const { return _window; }

private:
    SdlWindow(SDL_Window* window, void* context, int msaaSamples, bool fullscreen);
    SDL_Window* _window;
    void* _context;
    int _msaaSamples;
    bool _fullscreen;
};

}  // namespace platform::sdl
