/*
 * Merges stored window and antialiasing settings into a copy of the parsed options before the
 * window exists, then writes later changes back through callbacks on the live window. Run passes
 * the result of WithRememberedWindow into WithKeptMsaa, so the backends see both while Run's own
 * options stay as parsed.
 */
#include "app/window_memory.h"

#include <string>

#include "engine/core/log.h"

namespace app {

Options WithRememberedWindow(Options options, const engine::ISettingsStore* settings) {
    // Either flag skips the stored size and the stored fullscreen together, so --windowed is not
    // overridden by a kept fullscreen of 1.
    if (options.windowed || options.fullscreen || settings == nullptr) return options;
    // A missing size reads as 0 and fails the lower bound below; 1280 x 150 is dropped as a pair.
    const int width = settings->GetInt(kWindowWidthKey, 0), height = settings->GetInt(kWindowHeightKey, 0);
    if (width >= 200 && height >= 200 && width <= 16384 && height <= 16384) options.windowed = WindowSize{width, height};
    // The windowed size stays with it: leaving fullscreen goes back to it.
    options.fullscreen = settings->GetInt(kWindowFullscreenKey, 0) == 1;
    return options;
}

Options WithKeptMsaa(Options options, engine::ISettingsStore* settings) {
    if (settings == nullptr) return options;
    if (options.msaa) {
        settings->SetInt(kMsaaKey, *options.msaa);
        return options;
    }
    // Asked separately because 0 is a valid kept value, the same as GetInt's fallback here.
    if (!settings->HasKey(kMsaaKey)) return options;
    const int kept = settings->GetInt(kMsaaKey, 0);
    if (kept == 0 || kept == 2 || kept == 4) {
        options.msaa = kept;
    } else {
        engine::Log::Warning(std::string("setting ") + kMsaaKey + " is " + std::to_string(kept) +
                             ", not 0, 2 or 4 antialiasing samples; the renderer picks its own");
    }
    return options;
}

void RememberWindow(platform::sdl::SdlWindow& window, const std::shared_ptr<engine::ISettingsStore>& settings) {
    if (!settings) return;
    // Each callback holds its own shared_ptr, so the store lives as long as the window keeps the
    // callback.
    window.onResized = [settings](int width, int height) {
        settings->SetInt(kWindowWidthKey, width);
        settings->SetInt(kWindowHeightKey, height);
    };
    window.onFullscreenChanged = [settings](bool fullscreen) {
        settings->SetInt(kWindowFullscreenKey, fullscreen ? 1 : 0);
    };
}

}  // namespace app
