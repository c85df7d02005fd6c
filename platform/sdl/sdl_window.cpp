/*
 * Opens the game's window together with its OpenGL context and keeps both until the object is
 * destroyed. Creation prepares SDL, settles the size, then tries the wanted multisampling and
 * falls back to none; a failed try frees what it made before the next begins. Afterwards the
 * object answers size and state queries and reports fullscreen and size changes through two
 * optional callbacks.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include "platform/gl/gl_api.h"

#include <algorithm>
#include <vector>

#include "platform/platform_log.h"

namespace platform::sdl {

namespace {

// Must run before the window is created, because SDL picks the window's pixel format from these
// attributes.
void SetContextAttributes(int samples) {
#ifdef TRAPDOOR_WEB
    // WebGL2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Create(const WindowOptions& options, WindowError& kind, std::string& message) {
    kind = WindowError::None;
    // Touch and mouse must not imitate each other, or one press would arrive in both forms.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL reads this hint while starting video, where it would otherwise turn the screen saver
    // off.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        kind = WindowError::NoDisplay;
        message = std::string("no display to open a window on: ") + SDL_GetError();
        return nullptr;
    }
    // The GL driver stays loaded for the whole run: unloading and reloading it
    // for every window costs time and leaves the driver's memory unaccounted for.
    static const bool driverLoaded = SDL_GL_LoadLibrary(nullptr) == 0;
    (void)driverLoaded;
    int width = options.width, height = options.height;
    if (width < options.minimumSize.x || height < options.minimumSize.y) {
        // Each side is raised on its own: 300 x 800 with a minimum of 360 x 640 opens at 360 x
        // 800.
        width = std::max(width, options.minimumSize.x);
        height = std::max(height, options.minimumSize.y);
        LogWarning("a window of " + std::to_string(options.width) + "x" + std::to_string(options.height) +
                   " is smaller than the game allows; it opens at " + std::to_string(width) + "x" +
                   std::to_string(height));
    }
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    // The desktop kind of fullscreen covers the screen at its present resolution, without a mode
    // switch.
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;

    // Multisampling first; without it when the driver has none.
    std::vector<int> attempts{std::max(0, options.msaaSamples)};
    // A wish for 4 samples tries 4, then 0; a wish for 0 or less makes a single try.
    if (attempts.front() > 0) attempts.push_back(0);
    for (const int samples : attempts) {
        SetContextAttributes(samples);
        SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              width, height, flags);
        if (window == nullptr) {
            message = std::string("the window cannot be opened: ") + SDL_GetError();
            // Each failure overwrites the last, so the caller gets the reason of the final try.
            kind = WindowError::NoDisplay;
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (context == nullptr) {
            message = std::string("OpenGL 3.3 core is not available: ") + SDL_GetError();
            kind = WindowError::NoOpenGl33;
            SDL_DestroyWindow(window);
            continue;
        }
        // Creating the context also made it current, so its version can be asked now. The version
        // is ten times the major number plus the minor: 31 is refused and shown as "3.1".
        if (platform::gl::ContextGlVersion() < 33) {
            message = "OpenGL 3.3 core is not available (the driver offers " +
                      std::to_string(platform::gl::ContextGlVersion() / 10) + "." + std::to_string(platform::gl::ContextGlVersion() % 10) + ")";
            kind = WindowError::NoOpenGl33;
            SDL_GL_DeleteContext(context);
            SDL_DestroyWindow(window);
            continue;
        }
        if (options.minimumSize.x > 0 && options.minimumSize.y > 0) {
            SDL_SetWindowMinimumSize(window, options.minimumSize.x, options.minimumSize.y);
        }
        // The swap interval belongs to the current context, so it can only be set once that
        // exists.
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
        int granted = 0;
        // Asks what the driver really gave, which may differ from the request; msaaSamples()
        // reports this number.
        SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &granted);
        // Wipes the error an earlier try may have left, so success after the fallback does not
        // look like a failure.
        kind = WindowError::None;
        message.clear();
        return std::unique_ptr<SdlWindow>(new SdlWindow(window, context, granted, options.fullscreen));
    }
    // All tries failed: give back the video reference taken above.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
}

// Takes over the window and context, which the destructor frees.
SdlWindow::SdlWindow(SDL_Window* window, void* context, int msaaSamples, bool fullscreen)
    : _window(window), _context(context), _msaaSamples(msaaSamples), _fullscreen(fullscreen) {}

SdlWindow::~SdlWindow() {
    // The context goes first, while the window it was made for still exists.
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
    SDL_DestroyWindow(_window);
}

// Asked from SDL on each call and not cached, so a resize shows at once.
glm::ivec2 SdlWindow::DrawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(_window, &w, &h);
    return {w, h};
}

glm::ivec2 SdlWindow::WindowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(_window, &w, &h);
    return {w, h};
}

// A window of 540 x 960 points with 1080 x 1920 pixels gives 2 on both axes.
glm::vec2 SdlWindow::PixelScale() const {
    const glm::ivec2 points = WindowSize();
    const glm::ivec2 pixels = DrawableSize();
    // A window without area would divide by zero; a scale of 1 leaves positions unchanged.
    if (points.x <= 0 || points.y <= 0) return glm::vec2(1.0f);
    return glm::vec2(pixels) / glm::vec2(points);
}

// Either flag is enough. The event pump blocks on this state when it is allowed to.
bool SdlWindow::IsAsleep() const {
    return (SDL_GetWindowFlags(_window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

void SdlWindow::Swap() { SDL_GL_SwapWindow(_window); }

// The stored state and the callback follow only once SDL has agreed, so a refused switch leaves
// both as they were.
void SdlWindow::ToggleFullscreen() {
    const bool wanted = !_fullscreen;
    if (SDL_SetWindowFullscreen(_window, wanted ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        LogWarning(std::string("fullscreen cannot be switched: ") + SDL_GetError());
        return;
    }
    _fullscreen = wanted;
    // Calling an empty std::function throws, hence the test.
    if (onFullscreenChanged) onFullscreenChanged(wanted);
}

// In fullscreen the size is the screen's, and passing it on would replace the windowed size the
// app remembers.
void SdlWindow::NotifyResized() {
    if (_fullscreen || !onResized) return;
    const glm::ivec2 size = WindowSize();
    // A size with an empty side is not worth remembering and is held back.
    if (size.x > 0 && size.y > 0) onResized(size.x, size.y);
}

}  // namespace platform::sdl
