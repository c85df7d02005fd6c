#pragma once
// What the game asks of the page when it runs in a browser: web addresses
// open in a new tab, the profile folder is copied to the browser's storage
// after each write, and the loop hands the browser its turn between frames
// (drawing the canvas, input and downloads happen only then).

#include <string>

#include "engine/device/devices.h"

namespace platform::web {

class BrowserUrlOpener : public engine::IUrlOpener {
public:
    bool Open(const std::string& url) override;
};

// Copies the in-memory profile folder to the browser's storage; a copy asked
// for while one runs follows it, so the last write always lands.
void StoreProfileFolder();

// Tells the page the game has ended, with its exit code.
void AnnounceExit(int code);

// Gives the browser the next `seconds` (0: one turn of its event loop).
void YieldToBrowser(double seconds);

}  // namespace platform::web
