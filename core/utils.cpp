/*
 * Forwards upper-casing to the I18nManager and switches screens on and off with a trace line.
 */
#include "core/utils.h"

#include "engine/core/scene_object.h"
#include "engine/core/trace.h"
#include "services/i18n_manager.h"

namespace Pendra {

std::string Utils::ToUpperText(std::string_view text) { return GameUtils::I18nManager::ToUpper(text); }

std::string Utils::ToUpperFirstLetter(std::string_view text) { return GameUtils::I18nManager::ToUpperFirst(text); }

// Emit is called even when the screen was already in that state, and only after SetActive has
// returned.
void Utils::SetScreenShown(engine::Component& screen, std::string_view name, bool shown) {
    screen.gameObject().SetActive(shown);
    engine::Trace::Emit("screen",
                        [&] { return engine::TraceFields{{"name", std::string(name)}, {"shown", shown}}; });
}

}  // namespace Pendra
