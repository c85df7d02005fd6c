#pragma once
// The overlay shown while a match is played: the quit and skip buttons, the
// message line for round names and praise, the wrong-answer flash, the round
// indicator, the standing race gauge, and the panels of the match (question
// panel, player's card, bonuses bar, rescue offer). It and its panels listen
// to the match (core/match_events.h); the scene wires them.

#include <functional>
#include <string>

#include "core/map.h"
#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class MyCard;
class UIBonuses;
class UIBonusesBonus;
class UIGaugeBattle;
class UIQuestions;
class UIRescue;
class UISteps;

class MenuGame : public engine::ComponentT<MenuGame, PDBehaviour> {
public:
    static constexpr const char* SCREEN_NAME = "MenuGame";
    // The skip button's label: skipping plays a rewarded ad first.
    static constexpr const char* SKIP_KEY = "Skip (ad)";
    static constexpr float MESSAGE_SCALE_TIME = 1.0f;
    static constexpr float MESSAGE_FADE_IN_TIME = 0.5f;
    static constexpr float MESSAGE_FADE_OUT_TIME = 0.2f;
    static constexpr float WRONG_FLASH_TIME = 0.2f;
    // The line under the red flash of a refused lie, and how long it stays.
    static constexpr const char* WRONG_ANSWER_TEXT = "Look at your card!";
    static constexpr float WRONG_LINE_TIME = 1.4f;

    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Button> bSkip;
    engine::Ref<MyCard> myCard;
    engine::Ref<engine::Text> tMessage;
    // The backing of the bar across the top (quit, round stars, race gauge).
    engine::Ref<engine::SceneObject> topBar;
    // Full-screen flash; transparent at rest.
    engine::Ref<engine::ui::Image> iWrongAnswer;
    // Says why the answer was refused; hidden at rest.
    engine::Ref<engine::Text> tWrongAnswer;
    engine::Ref<UIBonuses> bonuses;
    engine::Ref<UIRescue> rescue;
    engine::Ref<UIQuestions> uiQuestion;
    engine::Ref<UISteps> uiSteps;
    // The race of the two boards: how many characters each side has dropped.
    engine::Ref<UIGaugeBattle> gaugeBattle;

    virtual void Display();
    // Hides the player's card, then the overlay.
    virtual void Hide();
    // Shows `msg` for `delay` seconds after its entrance, then runs `a` when
    // there is one. Dropped, `a` included, while another message shows.
    virtual void ShowMessage(const std::string& msg, std::function<void()> a, float delay);
    // Flashes the screen red and sends the player to their card: the
    // player's answer was a lie.
    void WrongAnswer();
    // Offers the rescue after a lost match; without a rescue panel the offer
    // counts as declined.
    void ShowRescue(std::function<void(bool)> callback);
    // The bonuses bar shows only while the player chooses a question.
    void MapStateUpdate(Map::States state);
    // Installs the handler that applies a bonus to the current match.
    void InitBonuses();
    // Applies `bonus` to the current match by its key; false when the match
    // is not on the player's move (the use is then given back).
    static bool ApplyBonus(const UIBonusesBonus& bonus);

    // Leaves the match for the home screen after an interstitial.
    void Quit();
    // Drops the challenger's question after a watched rewarded ad.
    void Skip();

    void Awake() override;
    void Start() override;
    void Update() override;
    bool WouldActNow() const override;

private:
    void UpdateGauge() const;
    void ShowWrongAnswerLine();
};

}  // namespace Pendra
