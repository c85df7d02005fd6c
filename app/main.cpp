// trapdoor: the command line, then the backends, the world and the loop.

#include <string>
#include <vector>

#include "app/content_root.h"
#include "app/run.h"
#include "platform/web/browser.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const int code = app::Run(args, app::ExecutablePath(argc > 0 ? argv[0] : nullptr));
#ifdef TRAPDOOR_WEB
    platform::web::AnnounceExit(code);
#endif
    return code;
}
