/*
 * Switches `panel` on and off for the quit question and asks the world to quit on Yes. The panel's
 * own active flag is the only record of whether the prompt is up.
 */
#include "progression/quit_prompt.h"

#include "engine/core/world.h"

namespace Pendra {

void QuitPrompt::Awake() {
    PDBehaviour::Awake();
    if (bYes) bYes->onClick.AddListener([this] { gameObject().world().RequestQuit(); });
    if (bNo) bNo->onClick.AddListener([this] { Hide(); });
}

void QuitPrompt::Show() {
    if (panel) panel->SetActive(true);
}

void QuitPrompt::Hide() {
    if (panel) panel->SetActive(false);
}

bool QuitPrompt::isShown() const { return panel && panel->activeSelf(); }

}  // namespace Pendra
