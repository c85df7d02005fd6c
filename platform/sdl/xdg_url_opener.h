#pragma once
// Opens web addresses in the player's browser with `xdg-open URL`, started
// with an argument vector (never a shell). Only http and https addresses go
// out; anything else is refused with a log line.

#include <string>

#include "engine/device/devices.h"

namespace platform::sdl {

// http:// or https:// followed by a host, and no spaces or control characters.
bool IsOpenableWebAddress(const std::string& url);

class XdgUrlOpener : public engine::IUrlOpener {
public:
    explicit XdgUrlOpener(std::string program = "xdg-open") : _program(std::move(program)) {}
    bool Open(const std::string& url) override;

private:
    const std::string _program;
};

}  // namespace platform::sdl
