#include "interface/input_hint.h"

#include "engine/ui/focus.h"

namespace Pendra {

void InputHint::Update() {
    const std::string& text = TextFor(engine::FocusNavigator::LastDevice() == engine::InputDevice::Pad);
    if (label && label->text != text) label->text = text;
    if (badge && badge->activeSelf() == text.empty()) badge->SetActive(!text.empty());
}

}  // namespace Pendra
