/*
 * Lights a pip by activating its "on" picture; that object's active flag is the only record, so a
 * pip without the picture reads as off.
 */
#include "interface/ui_step.h"

namespace Pendra {

void UIStep::Awake() {
    PDBehaviour::Awake();
    for (const auto& image : {iStepOff, iStepOn}) {
        if (image) image->SetNativeSize();
    }
    Off();
}

void UIStep::On() const {
    if (iStepOn) iStepOn->gameObject().SetActive(true);
}

void UIStep::Off() const {
    if (iStepOn) iStepOn->gameObject().SetActive(false);
}

bool UIStep::IsOn() const { return iStepOn && iStepOn->gameObject().activeSelf(); }

}  // namespace Pendra
