/*
 * Plays button presses on an SDL virtual controller, spreading each over frames: Press puts the
 * button down, the next BeforeFrame lets it go, and the one after makes the pad ready again. Plug
 * enters at the released stage, so it takes one BeforeFrame.
 */
#include "app/autoplay_sdl_pad.h"

namespace app {

std::unique_ptr<SdlPad> SdlPad::Attach(std::string& error) {
    auto pad = std::make_unique<platform::sdl::VirtualPad>();
    if (!pad->attached()) {
        error = "trapdoor: --input pad needs a virtual game controller, and SDL gave none: " + pad->error();
        return nullptr;
    }
    return std::unique_ptr<SdlPad>(new SdlPad(std::move(pad)));
}

// The pad is attached already: SDL announces it at the next poll.
void SdlPad::Plug(engine::InputFrame&) { _stage = Stage::Released; }

void SdlPad::Press(engine::PadButton button, engine::InputFrame&) {
    // A press made before the pad is ready is dropped, not queued.
    if (_stage != Stage::Idle) return;
    _pad->Set(button, true);
    _held = button;
    _stage = Stage::Held;
}

void SdlPad::BeforeFrame() {
    switch (_stage) {
        case Stage::Held:
            if (_held) _pad->Set(*_held, false);
            _held.reset();
            _stage = Stage::Released;
            break;
        case Stage::Released: _stage = Stage::Idle; break;
        case Stage::Idle: break;
    }
}

}  // namespace app
