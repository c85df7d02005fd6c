#include "app/window_memory.h"

namespace app {

Options WithRememberedWindow(Options options, const engine::ISettingsStore* settings) {
    if (options.windowed || options.fullscreen || settings == nullptr) return options;
    const int width = settings->GetInt(kWindowWidthKey, 0), height = settings->GetInt(kWindowHeightKey, 0);
    if (width >= 200 && height >= 200 && width <= 16384 && height <= 16384) options.windowed = WindowSize{width, height};
    // The windowed size stays with it: leaving fullscreen goes back to it.
    options.fullscreen = settings->GetInt(kWindowFullscreenKey, 0) == 1;
    return options;
}

void RememberWindow(platform::sdl::SdlWindow& window, const std::shared_ptr<engine::ISettingsStore>& settings) {
    if (!settings) return;
    window.onResized = [settings](int width, int height) {
        settings->SetInt(kWindowWidthKey, width);
        settings->SetInt(kWindowHeightKey, height);
    };
    window.onFullscreenChanged = [settings](bool fullscreen) {
        settings->SetInt(kWindowFullscreenKey, fullscreen ? 1 : 0);
    };
}

}  // namespace app
