#include "interface/match_keys.h"

#include <array>

#include "core/game_services.h"
#include "engine/core/world.h"
#include "engine/ui/focus.h"
#include "interface/menu_game.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"

namespace Pendra {

namespace {
// A key presses a button only when a tap could: shown, grown into view,
// interactable and not under another screen (the settings over the match).
bool PressIfReachable(engine::Button* button) {
    if (!button || !button->IsInteractable()) return false;
    const glm::vec3 scale = button->transform().localScale();
    if (scale.x <= 0.0f || scale.y <= 0.0f) return false;
    if (engine::ui::ReachableOf(button->gameObject().world(), {button}).empty()) return false;
    button->Press();
    return true;
}
}  // namespace

bool MatchKeys::PressKey(const std::string& key) const {
    MenuGame* hud = menuGame.get();
    if (!hud) return false;
    if (key == "Escape") return PressIfReachable(hud->bBack.get());
    UIQuestions* panel = hud->uiQuestion.get();
    if (!panel) return false;
    if (key == "Y") return PressIfReachable(panel->answerPlayerYes.get());
    if (key == "N") return PressIfReachable(panel->answerPlayerNo.get());
    static constexpr std::array<const char*, 4> QUESTION_KEYS{"1", "2", "3", "4"};
    for (std::size_t i = 0; i < QUESTION_KEYS.size(); ++i) {
        if (key != QUESTION_KEYS[i]) continue;
        const std::vector<UIQuestionsButton*> buttons = panel->GetUIQuestionsButton();
        return i < buttons.size() && PressIfReachable(buttons[i]->button());
    }
    return false;
}

void MatchKeys::Update() {
    // A full-screen ad takes the keys as it takes the pointer.
    if (GameServices::IsFullScreenAdShowing()) return;
    for (const engine::KeyEvent& event : gameObject().world().input().keys) {
        if (event.down && !event.alt && !event.ctrl) PressKey(event.key);
    }
}

}  // namespace Pendra
