/*
 * Runs MissingDisplay on small invented environments and checks when it refuses to open a window.
 * An empty message means that a window can be tried; otherwise the message must say what is wrong
 * and point to --headless. A variable set to an empty string counts the same as one that is not
 * set.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/display_check.h"

namespace app {
namespace {

TEST(DisplayCheck, AWindowNeedsADisplayOrANamedVideoDriver) {
    struct Case {
        std::map<std::string, std::string> environment;
        bool missing;
    };
    const std::vector<Case> cases = {
        {{}, true},
        {{{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"SDL_VIDEODRIVER", ""}}, true},
        {{{"HOME", "/home/player"}, {"XDG_RUNTIME_DIR", "/run/user/1000"}}, true},
        {{{"DISPLAY", ":0"}}, false},
        {{{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {{{"SDL_VIDEODRIVER", "offscreen"}}, false},
        {{{"SDL_VIDEODRIVER", "kmsdrm"}, {"DISPLAY", ""}}, false},
    };
    for (const Case& c : cases) {
        // The lookup answers like getenv, with null for an unset variable, so the variables of the
        // machine running the tests have no influence.
        const std::string message = MissingDisplay([&](const char* name) -> const char* {
            const auto found = c.environment.find(name);
            return found == c.environment.end() ? nullptr : found->second.c_str();
        });
        EXPECT_EQ(!message.empty(), c.missing) << c.environment.size() << " variables: " << message;
        if (c.missing) {
            EXPECT_EQ(message.rfind("trapdoor: no display", 0), 0u) << message;
            EXPECT_NE(message.find("--headless"), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace app
