#include "interface/input_hint.h"

#include "engine/ui/focus.h"

namespace Pendra {

bool InputHint::WouldActNow() const {
    const bool padInUse = engine::FocusNavigator::LastDevice() == engine::InputDevice::Pad;
    const bool pictures = padInUse && padGlyphs;
    const bool hidden = pictures || TextFor(padInUse).empty();
    if (label && label->text != (pictures ? std::string() : TextFor(padInUse))) return true;
    if (badge && badge->activeSelf() == hidden) return true;
    return padGlyphs && padGlyphs->activeSelf() != pictures;
}

void InputHint::Update() {
    static const std::string NOTHING;
    const bool padInUse = engine::FocusNavigator::LastDevice() == engine::InputDevice::Pad;
    const bool pictures = padInUse && padGlyphs;
    const std::string& text = pictures ? NOTHING : TextFor(padInUse);
    if (label && label->text != text) label->text = text;
    if (badge && badge->activeSelf() == text.empty()) badge->SetActive(!text.empty());
    if (padGlyphs && padGlyphs->activeSelf() != pictures) padGlyphs->SetActive(pictures);
}

}  // namespace Pendra
