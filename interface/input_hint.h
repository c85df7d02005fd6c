#pragma once
// A button's hint of the key or pad button that presses it: the keyboard's
// ("1", "Esc") while the pointer or the keys are in use, the pad's ("B",
// "LB") while a pad is. A hint with nothing to say for the device in use
// hides with its badge. With pictures of the pad's buttons, those show in
// place of the pad's text.

#include <string>

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class InputHint : public engine::ComponentT<InputHint, PDBehaviour> {
public:
    std::string keysText;
    std::string padText;
    engine::Ref<engine::Text> label;
    // What hides with the label: its badge.
    engine::Ref<engine::SceneObject> badge;
    // The pad's buttons as pictures, shown instead of the badge while a pad is in use.
    engine::Ref<engine::SceneObject> padGlyphs;

    // The text for the device used last; empty when the hint hides.
    const std::string& TextFor(bool padInUse) const { return padInUse ? padText : keysText; }
    // What shows now: the pad's pictures, or else the text (empty: the hint hides).
    bool ShowsPictures() const;
    const std::string& ShownText(bool pictures) const;

    void Update() override;
    bool WouldActNow() const override;
};

}  // namespace Pendra
