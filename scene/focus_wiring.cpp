/*
 * Gives the screens focus scopes, which tell keys and a pad where to start and which button going
 * back presses. BuildQuitPrompt makes the prompt first, and WireFocus then walks the refs of a
 * finished GameScene, so the screens and their buttons must already exist. ScopeOn does the shared
 * part, while the home screen, the match and the settings add their own menu or cancel behaviour
 * to the scope it returns.
 */
#include "scene/focus_wiring.h"

#include "core/game.h"
#include "engine/ui/focus.h"
#include "interface/menu_game.h"
#include "interface/ui_bonuses.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "interface/ui_rescue.h"
#include "presentation/card_focus.h"
#include "progression/daily_popup.h"
#include "progression/inventory.h"
#include "progression/menu_home.h"
#include "progression/menu_inventory.h"
#include "progression/menu_lose.h"
#include "progression/menu_win.h"
#include "progression/pop_up.h"
#include "progression/quit_prompt.h"
#include "progression/ui_keys.h"
#include "scene/screen_parts.h"
#include "scene/ui_match.h"
#include "services/pd_manager.h"
#include "services/setting_manager.h"

namespace Pendra {

using namespace ScreenParts;

namespace {

// Over every screen of the game; only the ads' own overlay lies above it.
constexpr int QUIT_PROMPT_SORTING_ORDER = 300;

// Reuses a scope already on the screen, so a second call replaces its first and back buttons. An
// empty ref is allowed for either one, as the home and lose screens show.
engine::FocusScope& ScopeOn(engine::SceneObject& screen, const engine::Ref<engine::Button>& first,
                            const engine::Ref<engine::Button>& back) {
    engine::FocusScope* scope = screen.GetComponent<engine::FocusScope>();
    if (!scope) scope = &screen.AddComponent<engine::FocusScope>();
    scope->firstSelected = first;
    scope->cancelButton = back;
    return *scope;
}

template <class T>
engine::SceneObject* ScreenOf(const engine::Ref<T>& component) {
    return component ? &component->gameObject() : nullptr;
}

// Wires the match screen and, when there is one, the rescue panel, which gets a scope of its own
// with yes as the start and no thanks as the way back.
void WireMatch(MenuGame& hud) {
    engine::Ref<engine::Button> firstQuestion;
    if (UIQuestions* panel = hud.uiQuestion.get()) {
        const std::vector<UIQuestionsButton*> buttons = panel->GetUIQuestionsButton();
        // The focus starts on the first question's button. With no panel, no questions or no
        // button there, the ref stays empty and the scope gets no first button.
        if (!buttons.empty() && buttons.front()->button()) firstQuestion = engine::Ref<engine::Button>(*buttons.front()->button());
    }
    engine::FocusScope& scope = ScopeOn(hud.gameObject(), firstQuestion, hud.bBack);
    if (hud.bonuses) scope.shoulderGroup = engine::Ref<engine::SceneObject>(hud.bonuses->gameObject());
    // A function rather than a list, so the player's cards are looked up at each call instead of
    // being fixed at wiring time.
    scope.extraTargets = [] { return CardFocus::PlayerCards(); };
    // The match has no settings button: Start opens the settings over it, and the match waits until they close.
    scope.onMenu.AddListener([] {
        // The facade is looked up when the menu key is pressed, not when the scene is wired.
        // Without it, or without its settings manager, the press does nothing.
        const GameUtils::PDManager* facade = GameUtils::PDManager::Get();
        if (GameUtils::SettingManager* settings = facade ? facade->settingManager.get() : nullptr) settings->ShowPausing();
    });
    if (UIRescue* rescue = hud.rescue.get()) ScopeOn(rescue->gameObject(), rescue->bYes, rescue->bNoThanks);
}

}  // namespace

// The QuitPrompt component sits on the screen root, and only the panel below it is hidden. The
// scope is on the panel too, so it goes inactive together with the question.
QuitPrompt& BuildQuitPrompt(engine::SceneObject& parent) {
    const Art art(SceneResources(parent));
    engine::SceneObject& screen = ScreenRoot(parent, "QuitPrompt", QUIT_PROMPT_SORTING_ORDER);
    engine::SceneObject& panel = Stretch(screen, "Panel").gameObject();
    Backdrop(panel);
    engine::RectTransform& box = Place(panel, "Box", {0.5f, 0.5f}, {0.0f, 0.0f}, {860.0f, 560.0f});
    Picture(box, nullptr, glm::vec4(0.98f, 0.95f, 0.88f, 1.0f));
    Translated(Place(box.gameObject(), "Question", {0.5f, 1.0f}, {0.0f, -150.0f}, {780.0f, 160.0f}),
               QuitPrompt::QUESTION_KEY, 76, INK);
    QuitPrompt& prompt = screen.AddComponent<QuitPrompt>();
    prompt.panel = engine::Ref<engine::SceneObject>(panel);
    // The answers stand at -200 and 200 and are 340 wide, which leaves a gap of 400 - 340 = 60
    // between them.
    prompt.bYes = engine::Ref<engine::Button>(LabelButton(box.gameObject(), art, "BYes", {0.5f, 0.0f},
                                                          {-200.0f, 130.0f}, {340.0f, 160.0f}, "UI/button_red", "Yes"));
    prompt.bNo = engine::Ref<engine::Button>(LabelButton(box.gameObject(), art, "BNo", {0.5f, 0.0f},
                                                         {200.0f, 130.0f}, {340.0f, 160.0f}, "UI/button_green", "No"));
    // Going back again keeps playing; so does the safer of the two answers, where the focus starts.
    ScopeOn(panel, prompt.bNo, prompt.bNo);
    panel.SetActive(false);
    return prompt;
}

void WireFocus(const GameScene& scene, QuitPrompt* quitPrompt) {
    if (quitPrompt) {
        // The ring's hint of the pad's A, as a picture.
        const Art art(SceneResources(quitPrompt->gameObject()));
        // The navigator belongs to the world, so this one call sets the glyph for its screens
        // alike; without a prompt no glyph is set.
        engine::FocusNavigator::For(quitPrompt->gameObject().world()).SetPadPressGlyph(art.Sprite("UI/Pad/pad_a"));
    }
    if (Game* game = scene.game.get()) {
        if (MenuHome* home = game->menuHome.get()) {
            // Home has no back button to press, so going back raises onCancel, which opens the
            // quit prompt when one was given.
            engine::FocusScope& scope = ScopeOn(home->gameObject(), home->bPlay, {});
            scope.menuButton = home->bSetting;
            if (quitPrompt) {
                // The listener holds its own ref and tests it on each call, so it does nothing
                // once the prompt is gone.
                engine::Ref<QuitPrompt> prompt(*quitPrompt);
                scope.onCancel.AddListener([prompt] {
                    if (prompt) prompt->Show();
                });
            }
        }
        if (MenuGame* hud = game->menuGame.get()) WireMatch(*hud);
        if (MenuWin* win = game->menuWin.get()) {
            ScopeOn(win->gameObject(), win->bClaim, win->bNoThanks);
            // The pop-up inside the win screen has its own scope, where closing is both the
            // starting button and the way back.
            if (PopUp* popUp = win->popUp.get()) ScopeOn(popUp->gameObject(), popUp->bClose, popUp->bClose);
        }
        if (MenuLose* lose = game->menuLose.get()) ScopeOn(lose->gameObject(), lose->bRetry, {});
        if (DailyPopup* daily = game->dailyPopup.get()) ScopeOn(daily->gameObject(), daily->bThanks, daily->bThanks);
        // The gift screen starts on its first box; without keys, on what the boxes leave.
        if (UIKeys* keys = game->uikeys.get()) ScopeOn(keys->gameObject(), {}, keys->uiBuyGiftNoThanks);
    }
    if (Inventory* inventory = scene.inventory.get()) {
        if (auto* menu = inventory->gameObject().GetComponent<MenuInventory>()) {
            ScopeOn(inventory->gameObject(), menu->bBack, menu->bBack);
        }
    }
    const GameUtils::PDManager* facade = GameUtils::PDManager::Get();
    if (GameUtils::SettingManager* settings = facade ? facade->settingManager.get() : nullptr) {
        if (engine::SceneObject* content = settings->content.get()) {
            // The scope goes on the content panel, not on the manager's object. The menu key
            // closes the panel as well, so in a match the same key opens and closes the settings.
            ScopeOn(*content, settings->bSoundEffect, settings->bClose).menuButton = settings->bClose;
        }
    }
}

}  // namespace Pendra
