#include "app/backends.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "app/display_check.h"

#include "engine/core/log.h"
#include "engine/data/decoders.h"
#include "engine/device/null_devices.h"
#include "platform/openal/openal_audio_device.h"
#include "platform/sdl/gamepad_haptics.h"
#include "platform/sdl/locale_language.h"
#include "platform/sdl/window_icon.h"
#include "platform/sdl/xdg_url_opener.h"
#include "platform/web/browser.h"

namespace app {

namespace {

// What each null device of the game keeps of its calls (see MakeNullDevices).
constexpr std::size_t kNullDeviceRecords = 64;

// The icon the window carries; the desktop entry's icon is the installed one of the same drawing.
constexpr const char* kWindowIcon = "Icons/trapdoor_128.png";

// The game's fonts as the system's font packages install them; the content
// copies are the same files, read when these are not there.
void UseSystemFonts(platform::gl::FontFiles& fonts) {
    const std::filesystem::path folder = TRAPDOOR_SYSTEM_FONT_DIR;
    fonts.systemCopies[fonts.gameFont] = folder / "comfortaa" / "Comfortaa-Bold.ttf";
    fonts.systemCopies[fonts.fallbackFont] = folder / "dejavu" / "DejaVuSans-Bold.ttf";
}

// A few threads decode pictures beside the one that draws; the machine keeps the rest.
unsigned PictureWorkers() {
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores / 2, 1u, 4u);
}

void PutIconOnWindow(const platform::sdl::SdlWindow& window, const std::filesystem::path& contentRoot) {
    const std::filesystem::path file = contentRoot / kWindowIcon;
    std::ifstream in(file, std::ios::binary);
    std::string reason = in.is_open() ? "" : "cannot be read";
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::shared_ptr<const engine::Image> icon = reason.empty() ? engine::DecodePng(bytes, reason) : nullptr;
    if (!icon || !platform::sdl::SetWindowIcon(window, *icon)) {
        engine::Log::Warning(file.string() + ": the window goes without its icon" +
                             (reason.empty() ? std::string() : ": " + reason));
    }
}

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
    windowOptions.minimumSize = platform::sdl::kMinimumWindowSize;
    // A fast run races ahead of the screen; waiting for each refresh would undo that.
    windowOptions.vsync = !options.fast;
#ifdef TRAPDOOR_WEB
    // WebGL antialiases the canvas itself when asked (and cannot resolve a
    // buffer of the renderer's into it), so there the window has the samples.
    windowOptions.msaaSamples = options.msaa.value_or(4);
#else
    // The renderer antialiases in a buffer of its own, so the window itself has no samples.
    windowOptions.msaaSamples = 0;
#endif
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
#ifdef TRAPDOOR_WEB
    rendererOptions.msaaSamples = 0;
#else
    rendererOptions.msaaSamples = options.msaa.value_or(platform::gl::kAutoMsaa);
#endif
    UseSystemFonts(rendererOptions.fonts);
    std::shared_ptr<platform::gl::GlRenderer> renderer = platform::gl::GlRenderer::Create(rendererOptions, error);
    if (!renderer) {
        error = "trapdoor: " + error;
        return kExitNoOpenGl;
    }
    out.renderer = renderer;
    out.pictures = std::make_unique<engine::PicturePool>(PictureWorkers());
    PutIconOnWindow(*out.window, contentRoot);
    out.pump = std::make_unique<platform::sdl::EventPump>(*out.window);
    return kExitOk;
}

}  // namespace

int CreateBackends(const Options& options, const std::filesystem::path& contentRoot, Backends& out,
                   std::string& error) {
    // Nothing of the game reads back what a null device was asked: it keeps
    // only a few records, not thousands through a long unattended run.
    out.devices = engine::MakeNullDevices(kNullDeviceRecords);
    out.devices.language = Language(options);
    out.devices.clock = std::make_shared<engine::SystemClock>();
    if (options.headless) return kExitOk;
#ifndef TRAPDOOR_WEB  // a page always has its canvas
    if (error = MissingDisplay([](const char* name) { return std::getenv(name); }); !error.empty()) return kExitNoDisplay;
#endif

    if (const int code = CreateWindowAndRenderer(options, contentRoot, out, error); code != kExitOk) return code;
    out.devices.renderer = out.renderer;
    if (std::shared_ptr<engine::IAudioDevice> audio = platform::openal::OpenAlAudioDevice::Open()) {
        out.devices.audio = audio;
    }
    if (std::shared_ptr<engine::IHaptics> rumble = platform::sdl::GamepadHaptics::Open()) out.devices.haptics = rumble;
    // A bot's press on a link (the monkey's careless taps reach the privacy
    // page) goes to the null opener, which only records it: an unattended run
    // opens no browser.
#ifdef TRAPDOOR_WEB
    if (!options.autoplay) out.devices.urlOpener = std::make_shared<platform::web::BrowserUrlOpener>();
#else
    if (!options.autoplay) out.devices.urlOpener = std::make_shared<platform::sdl::XdgUrlOpener>();
#endif
    return kExitOk;
}

}  // namespace app
