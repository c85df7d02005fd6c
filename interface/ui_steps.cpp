/*
 * Keeps the number of lit pips in _activeSteps while the pips themselves are searched for at each
 * call, so no pointer outlives a rebuild.
 */
#include "interface/ui_steps.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "interface/ui_step.h"

namespace Pendra {

void UISteps::SetStep(int step) {
    const std::vector<UIStep*> steps = GetSteps();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (static_cast<int>(i) <= step) {
            steps[i]->On();
        } else {
            steps[i]->Off();
        }
    }
    // `step` is an index and _activeSteps a count: SetStep(1) lights pips 0 and 1 and stores 2.
    _activeSteps = step + 1;
}

void UISteps::StepDone() {
    const std::vector<UIStep*> steps = GetSteps();
    // The count doubles as the index of the next unlit pip: of three, 2 lights the last and 3 does
    // nothing.
    if (_activeSteps < 0 || _activeSteps >= static_cast<int>(steps.size())) return;
    steps[static_cast<std::size_t>(_activeSteps)]->On();
    ++_activeSteps;
}

bool UISteps::IsFull() const { return _activeSteps == static_cast<int>(GetSteps().size()); }

void UISteps::Show() { gameObject().SetActive(true); }

void UISteps::Hide() { gameObject().SetActive(false); }

void UISteps::SetNbSteps(int nb) {
    _activeSteps = 0;
    ClearSteps();
    if (!uiStep) {
        engine::Log::Error("UISteps " + gameObject().name + ": no pip template");
        return;
    }
    for (int i = 0; i < nb; ++i) engine::Instantiate(uiStep, &gameObject());
}

void UISteps::ClearSteps() {
    for (UIStep* step : GetComponentsInChildren<UIStep>(true)) {
        // The search can return this object too, which must survive. Removal is immediate, so
        // GetSteps does not count old pips beside new ones.
        if (&step->gameObject() != &gameObject()) engine::DestroyImmediate(&step->gameObject());
    }
}

std::vector<UIStep*> UISteps::GetSteps() const { return GetComponentsInChildren<UIStep>(false); }

void UISteps::EditorGenerate() { SetNbSteps(nbSteps); }

}  // namespace Pendra
