#pragma once
// A button: a press and release on it, with the pointer still over it, runs
// `onClick`. It plays nothing itself; the game adds its sounds. Its tint
// transition colours its target graphic by state (normal, highlighted,
// pressed, disabled), fading over `fadeDuration` seconds of unscaled time.

#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

struct ColorBlock {
    glm::vec4 normalColor{1.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

class Button : public ComponentT<Button> {
public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic the tint goes to; the graphic on the same object when none is set.
    Ref<Graphic> targetGraphic;
    Event<> onClick;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    // The tint only shows.
    bool WouldActNow() const override { return false; }

    // Interactable, active and enabled, and no CanvasGroup above it locks it.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    bool isPressed() const { return pressed_; }

    // Called by the event system: a pointer went down on it, or was released
    // or cancelled.
    void SetPressed(bool pressed);
    // A press released over it: runs onClick when it is interactable.
    void Press();

private:
    glm::vec4 StateColor(SelectionState state) const;
    void ApplyTint(bool instant);

    bool pressed_ = false;
    glm::vec4 fadeFrom_{1.0f};
    glm::vec4 fadeTo_{1.0f};
    float fadeElapsed_ = 0.0f;
    bool fading_ = false;
};

}  // namespace engine::ui

namespace engine {
using ui::Button;
using ui::ColorBlock;
}  // namespace engine
