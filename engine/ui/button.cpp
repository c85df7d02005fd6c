/*
 * Turns a button's state into a tint and a click. LateUpdate works the state out anew from the
 * interactable checks and the pressed flag, then moves the target graphic's tint towards that
 * state's colour; enabling jumps straight there. Presses come from outside: SetPressed only sets
 * the flag, and Press runs onClick if the button may act at that moment.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

void Button::Awake() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Button::OnEnable() { ApplyTint(true); }

void Button::OnDisable() {
    pressed_ = false;
    fading_ = false;
    // A hidden button comes back in its normal colour, as the state is read anew.
    if (Graphic* g = targetGraphic.get(); g && transition == Transition::ColorTint) g->SetTint(glm::vec4(1.0f));
}

void Button::LateUpdate() { ApplyTint(false); }

bool Button::IsInteractable() const {
    if (!interactable || !attached() || !isActiveAndEnabled()) return false;
    return GroupStateOf(gameObject()).interactable;
}

Button::SelectionState Button::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pressed_) return SelectionState::Pressed;
    return SelectionState::Normal;
}

void Button::SetPressed(bool pressed) { pressed_ = pressed; }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

glm::vec4 Button::StateColor(SelectionState state) const {
    glm::vec4 c = colors.normalColor;
    switch (state) {
        case SelectionState::Normal: c = colors.normalColor; break;
        case SelectionState::Highlighted: c = colors.highlightedColor; break;
        case SelectionState::Pressed: c = colors.pressedColor; break;
        case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    // The multiplier scales alpha too, hence the clamp: with a multiplier of 2, the default
    // disabled colour goes from 0.78 to 1.56, cut to 1, and its alpha from 0.5 to 1.
    return glm::clamp(c * colors.colorMultiplier, glm::vec4(0.0f), glm::vec4(1.0f));
}

void Button::ApplyTint(bool instant) {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.get();
    if (!g) return;
    const glm::vec4 target = StateColor(currentSelectionState());
    if (instant || colors.fadeDuration <= 0.0f) {
        g->SetTint(target);
        fading_ = false;
        fadeTo_ = target;
        return;
    }
    // Starts a fade when the state's colour changes, or when no fade runs and something else
    // altered the tint. It begins at the tint shown now, so a press released midway turns back
    // without a jump.
    if (target != fadeTo_ || (!fading_ && g->tint() != target)) {
        fadeFrom_ = g->tint();
        fadeTo_ = target;
        fadeElapsed_ = 0.0f;
        fading_ = true;
    }
    if (!fading_) return;
    fadeElapsed_ += Time().unscaledDeltaTime();
    const float share = std::clamp(fadeElapsed_ / colors.fadeDuration, 0.0f, 1.0f);
    g->SetTint(glm::mix(fadeFrom_, fadeTo_, share));
    if (share >= 1.0f) fading_ = false;
}

}  // namespace engine::ui
