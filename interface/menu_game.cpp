#include "interface/menu_game.h"

#include "core/utils.h"
#include "engine/core/trace.h"
#include "interface/my_card.h"

namespace Pendra {

void MenuGame::Display() { Utils::SetScreenShown(*this, "MenuGame", true); }

void MenuGame::Hide() {
    if (myCard) myCard->Hide();
    Utils::SetScreenShown(*this, "MenuGame", false);
}

void MenuGame::ShowMessage(const std::string& text, std::function<void()> callback, float duration) {
    engine::Trace::Emit("message", [&] { return engine::TraceFields{{"text", text}}; });
    if (callback) InvokeCallback(duration, std::move(callback));
}

}  // namespace Pendra
