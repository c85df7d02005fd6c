#pragma once
// Picks the run's backends: with --headless the null ones (no window, no GL,
// no audio device); otherwise the window with its renderer, OpenAL (or
// silence when there is no sound device), gamepad rumble (or nothing), the
// browser opener, the system language and clock.

#include <filesystem>
#include <memory>
#include <string>

#include "app/options.h"
#include "engine/data/picture_source.h"
#include "engine/device/devices.h"
#include "platform/gl/gl_renderer.h"
#include "platform/sdl/event_pump.h"
#include "platform/sdl/sdl_window.h"

namespace app {

struct Backends {
    Backends() = default;
    Backends(const Backends&) = delete;
    Backends& operator=(const Backends&) = delete;
    // GPU objects go before the window that holds their context.
    ~Backends() {
        devices = {};
        pictures.reset();
        renderer.reset();
        pump.reset();
        window.reset();
    }

    engine::Devices devices;
    std::unique_ptr<platform::sdl::SdlWindow> window;  // none when headless
    std::unique_ptr<platform::sdl::EventPump> pump;
    std::shared_ptr<platform::gl::GlRenderer> renderer;
    // Decodes the pictures each frame shows; none when nothing is drawn.
    std::unique_ptr<engine::PicturePool> pictures;
};

// kExitOk, or an exit code with `error` to print.
int CreateBackends(const Options& options, const std::filesystem::path& contentRoot, Backends& out,
                   std::string& error);

}  // namespace app
