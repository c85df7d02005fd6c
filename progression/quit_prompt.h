#pragma once
// "Quit the game?": what Escape (or the pad's back button) asks on the home
// screen, where there is nowhere further back to go. Yes ends the program the
// way closing its window does; No, or going back again, keeps playing.

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"

namespace Pendra {

class QuitPrompt : public engine::ComponentT<QuitPrompt, PDBehaviour> {
public:
    static constexpr const char* QUESTION_KEY = "Quit the game?";

    engine::Ref<engine::SceneObject> panel;
    engine::Ref<engine::Button> bYes;
    engine::Ref<engine::Button> bNo;

    void Show();
    void Hide();
    bool isShown() const;

    void Awake() override;
};

}  // namespace Pendra
