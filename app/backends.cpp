#include "app/backends.h"

#include "engine/device/null_devices.h"
#include "platform/openal/openal_audio_device.h"
#include "platform/sdl/gamepad_haptics.h"
#include "platform/sdl/locale_language.h"
#include "platform/sdl/xdg_url_opener.h"

namespace app {

namespace {

std::shared_ptr<engine::ISystemLanguage> Language(const Options& options) {
    if (!options.lang.empty()) return std::make_shared<engine::FixedLanguage>(options.lang);
    return std::make_shared<platform::sdl::LocaleLanguage>();
}

int CreateWindowAndRenderer(const Options& options, const std::filesystem::path& contentRoot, Backends& out,
                            std::string& error) {
    platform::sdl::WindowOptions windowOptions;
    if (options.windowed) {
        windowOptions.width = options.windowed->width;
        windowOptions.height = options.windowed->height;
    }
    windowOptions.fullscreen = options.fullscreen;
    // A fast run races ahead of the screen; waiting for each refresh would undo that.
    windowOptions.vsync = !options.fast;
    platform::sdl::WindowError kind = platform::sdl::WindowError::None;
    out.window = platform::sdl::SdlWindow::Create(windowOptions, kind, error);
    if (!out.window) {
        error = "trapdoor: " + error + (kind == platform::sdl::WindowError::NoOpenGl33
                                            ? ""
                                            : " (--headless runs without a display)");
        return kind == platform::sdl::WindowError::NoOpenGl33 ? kExitNoOpenGl : kExitNoDisplay;
    }
    platform::gl::RendererOptions rendererOptions;
    rendererOptions.fonts.contentRoot = contentRoot;
    std::shared_ptr<platform::gl::GlRenderer> renderer = platform::gl::GlRenderer::Create(rendererOptions, error);
    if (!renderer) {
        error = "trapdoor: " + error;
        return kExitNoOpenGl;
    }
    out.renderer = renderer;
    out.pump = std::make_unique<platform::sdl::EventPump>(*out.window);
    return kExitOk;
}

}  // namespace

int CreateBackends(const Options& options, const std::filesystem::path& contentRoot, Backends& out,
                   std::string& error) {
    out.devices = engine::MakeNullDevices();
    out.devices.language = Language(options);
    out.devices.clock = std::make_shared<engine::SystemClock>();
    if (options.headless) return kExitOk;

    if (const int code = CreateWindowAndRenderer(options, contentRoot, out, error); code != kExitOk) return code;
    out.devices.renderer = out.renderer;
    if (std::shared_ptr<engine::IAudioDevice> audio = platform::openal::OpenAlAudioDevice::Open()) {
        out.devices.audio = audio;
    }
    if (std::shared_ptr<engine::IHaptics> rumble = platform::sdl::GamepadHaptics::Open()) out.devices.haptics = rumble;
    // A bot's press on a link (the monkey's careless taps reach the privacy
    // page) goes to the null opener, which only records it: an unattended run
    // opens no browser.
    if (!options.autoplay) out.devices.urlOpener = std::make_shared<platform::sdl::XdgUrlOpener>();
    return kExitOk;
}

}  // namespace app
