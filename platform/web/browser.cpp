#include "platform/web/browser.h"

#ifdef TRAPDOOR_WEB

#include <emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/platform_log.h"
#include "platform/sdl/xdg_url_opener.h"

namespace platform::web {

namespace {

// noopener: the page that opens knows nothing of the game's page, and cannot steer it.
EM_JS(int, open_in_new_tab, (const char* url), {
    window.open(UTF8ToString(url), '_blank', 'noopener');
    // With noopener the browser answers null even when the tab opened; a blocked pop-up is not told apart.
    return 1;
});

EM_JS(void, store_profile_folder, (), {
    if (Module.profileStoring) {
        Module.profileStoring.again = true;
        return;
    }
    Module.profileStoring = {again : false};
    const run = function() {
        FS.syncfs(false, function(error) {
            if (error) console.error('progress cannot be kept in this browser: ' + error);
            if (Module.profileStoring.again) {
                Module.profileStoring.again = false;
                run();
                return;
            }
            Module.profileStoring = null;
            Module.profileStores = (Module.profileStores || 0) + 1;
        });
    };
    run();
});

EM_JS(void, announce_exit, (int code), {
    Module.exitCode = code;
    window.dispatchEvent(new CustomEvent('trapdoor-exit', {detail : code}));
});

}  // namespace

void AnnounceExit(int code) { announce_exit(code); }

bool BrowserUrlOpener::Open(const std::string& url) {
    if (!sdl::IsOpenableWebAddress(url)) {
        LogWarning("refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    return open_in_new_tab(url.c_str()) != 0;
}

void StoreProfileFolder() { store_profile_folder(); }

void YieldToBrowser(double seconds) {
    emscripten_sleep(static_cast<unsigned>(std::max(0.0, std::round(seconds * 1000.0))));
}

}  // namespace platform::web

#endif
