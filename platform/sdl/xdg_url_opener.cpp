/*
 * Checks a web address and hands it to another program in a child process. Open calls
 * IsOpenableWebAddress first, then starts the program with the address as its one argument, and a
 * detached thread waits for the child so the caller does not. A true result means the program
 * started, not that a page was shown.
 */
#include "platform/sdl/xdg_url_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/platform_log.h"

extern char** environ;

namespace platform::sdl {

bool IsOpenableWebAddress(const std::string& url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t hostStart = 0;
    if (lower.rfind("https://", 0) == 0) {
        hostStart = 8;
    } else if (lower.rfind("http://", 0) == 0) {
        hostStart = 7;
    } else {
        return false;
    }
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    return std::none_of(url.begin(), url.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7F; });
}

bool XdgUrlOpener::Open(const std::string& url) {
    if (!IsOpenableWebAddress(url)) {
        LogWarning("refused to open \"" + url + "\": only http and https addresses are opened");
        return false;
    }
    // argv wants writable, null-terminated strings, hence the copies.
    std::vector<char> program(_program.begin(), _program.end());
    program.push_back('\0');
    std::vector<char> address(url.begin(), url.end());
    address.push_back('\0');
    char* argv[] = {program.data(), address.data(), nullptr};
    pid_t child = 0;
    // The error number is the return value here, not errno.
    const int error = posix_spawnp(&child, program.data(), nullptr, nullptr, argv, environ);
    if (error != 0) {
        LogWarning("cannot open " + url + ": " + _program + " did not start (" + std::strerror(error) + ")");
        return false;
    }
    // Reaped in the background so the opener leaves no zombie behind.
    std::thread([child] {
        int status = 0;
        waitpid(child, &status, 0);
    }).detach();
    return true;
}

}  // namespace platform::sdl
