#pragma once
// The round indicator: a row of pips, one lit per round reached in the map.

#include <vector>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class UIStep;

class UISteps : public engine::ComponentT<UISteps, PDBehaviour> {
public:
    // Template of one pip, carrying a UIStep.
    engine::Ref<engine::SceneObject> uiStep;
    int nbSteps = 3;

    int activeSteps() const { return _activeSteps; }
    void SetActiveSteps(int value) { _activeSteps = value; }

    // Lights the pips up to `step` included.
    void SetStep(int step);
    // Shown with the pips lit up to `step`: what Show and SetStep(step) leave.
    bool ShowsStep(int step) const { return gameObject().activeSelf() && _activeSteps == step + 1; }
    // Lights one more pip when one is left.
    void StepDone();
    bool IsFull() const;
    void Show();
    void Hide();
    // Replaces the pips by `nb` copies of the template.
    void SetNbSteps(int nb);
    void ClearSteps();
    // The active pips at any depth, in hierarchy order.
    std::vector<UIStep*> GetSteps() const;
    // Builds the pips in the scene; the running game never calls it.
    void EditorGenerate();

private:
    int _activeSteps = 0;
};

}  // namespace Pendra
