/*
 * Chooses between pictures and text by the device used last, and touches the label, badge and
 * pictures only where they differ from that choice.
 */
#include "interface/input_hint.h"

#include "engine/ui/focus.h"

namespace Pendra {

namespace {

bool PadInUse() { return engine::FocusNavigator::LastDevice() == engine::InputDevice::Pad; }

}  // namespace

bool InputHint::ShowsPictures() const { return PadInUse() && padGlyphs; }

const std::string& InputHint::ShownText(bool pictures) const {
    // Static because the function returns a reference.
    static const std::string NOTHING;
    return pictures ? NOTHING : TextFor(PadInUse());
}

bool InputHint::WouldActNow() const {
    const bool pictures = ShowsPictures();
    const std::string& text = ShownText(pictures);
    // Must test the same conditions as Update. The badge is out of step when it is active with an
    // empty text or inactive with one to show.
    return (label && label->text != text) || (badge && badge->activeSelf() == text.empty()) ||
           (padGlyphs && padGlyphs->activeSelf() != pictures);
}

void InputHint::Update() {
    const bool pictures = ShowsPictures();
    const std::string& text = ShownText(pictures);
    if (label && label->text != text) label->text = text;
    if (badge && badge->activeSelf() == text.empty()) badge->SetActive(!text.empty());
    if (padGlyphs && padGlyphs->activeSelf() != pictures) padGlyphs->SetActive(pictures);
}

}  // namespace Pendra
