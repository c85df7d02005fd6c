/*
 * Drives the question panel from the state of the match. MapStateUpdate hides the panel's parts
 * and then shows those the new state needs, SetQuestions fills the question buttons, and
 * DisplayAnswer and HideAnswer scale the yes and no buttons in and out. A press on one of those
 * goes through PickAnswer to the map, which decides whether the answer stands. Update keeps the
 * guess bar pressable only while the player may ask.
 */
#include "interface/ui_questions.h"

#include <algorithm>

#include "core/game.h"
#include "core/game_services.h"
#include "engine/core/log.h"
#include "interface/ui_questions_button.h"

namespace Pendra {

namespace {
constexpr std::size_t MAX_OFFERS = 4;
constexpr std::size_t SHORT_OFFERS = 2;

// Null while there is no game or it has no map. Looked up at each call instead of being kept, so
// callers must test it each time.
Map* CurrentMap() { return PDBehaviour::GAME ? PDBehaviour::GAME->map.get() : nullptr; }
// The player asks anywhere but in the challenger's turn.
bool PlayerMayAsk() {
    const Map* map = CurrentMap();
    // Without a map there is no challenger's turn, so this gives true.
    return !(map && map->isChallengerTurn);
}
}  // namespace

void UIQuestions::Awake() {
    PDBehaviour::Awake();
    if (answerPlayerYes) answerPlayerYes->onClick.AddListener([this] { PickAnswer(true); });
    if (answerPlayerNo) answerPlayerNo->onClick.AddListener([this] { PickAnswer(false); });
    engine::SetActive(answerPlayer, false);
    // Present but invisible until the challenger's question is up.
    for (const auto& answer : {answerPlayerYes, answerPlayerNo}) {
        if (!answer) continue;
        answer->gameObject().SetActive(true);
        // Hidden by scale and kept active, because DisplayAnswer only animates the scale and
        // activates nothing.
        answer->transform().SetLocalScale(glm::vec3(0.0f));
    }
}

void UIQuestions::PickAnswer(bool isYes) {
    Map* map = CurrentMap();
    if (!map) {
        engine::Log::Error("UIQuestions: no match to answer");
        return;
    }
    // A lie is refused and leaves the buttons up, so the player answers again.
    if (map->PickAnswer(isYes)) HideAnswer();
}

void UIQuestions::SetQuestions(const std::vector<int>& questionsText) {
    const std::vector<UIQuestionsButton*> buttons = GetUIQuestionsButton();
    // Three offers would not fit the panel's two-by-two grid: only two are shown.
    const std::size_t count = questionsText.size() == MAX_OFFERS ? MAX_OFFERS : SHORT_OFFERS;
    // Bounded by both lists so that neither is read past its end. Three offers and four buttons
    // give a count of 2 and show 2; a single offer shows 1 and logs the shortage.
    const std::size_t shown = std::min({count, questionsText.size(), buttons.size()});
    if (shown < count) {
        engine::Log::Error("UIQuestions: " + std::to_string(questionsText.size()) + " questions for " +
                           std::to_string(buttons.size()) + " buttons; " + std::to_string(shown) + " shown");
    }
    for (std::size_t i = 0; i < shown; ++i) {
        buttons[i]->gameObject().SetActive(true);
        buttons[i]->SetAttribute(questionsText[i]);
    }
    // Switches off what an earlier, longer set may have left on. Buttons after the fourth are not
    // touched.
    for (std::size_t i = shown; i < std::min(MAX_OFFERS, buttons.size()); ++i) {
        buttons[i]->gameObject().SetActive(false);
    }
}

void UIQuestions::MapStateUpdate(Map::States state) {
    // Everything goes off first, so each case below only switches on its own parts, and None and
    // Starting need nothing more.
    EnableQuestion(false);
    engine::SetActive(questionPlayer, false);
    engine::SetActive(selectCharacter, false);
    engine::SetActive(questionWhoIsIt, false);
    engine::SetActive(questions, false);

    const Map* map = CurrentMap();
    switch (state) {
        case Map::States::None:
        case Map::States::Starting:
            break;
        // The one state in which the question buttons can be pressed. The map decides whether the
        // player sees the questions or the direct-guess hint.
        case Map::States::Answering: {
            const bool whoIsIt = map && map->QuestionWhoIsIt();
            engine::SetActive(questions, !whoIsIt);
            EnableQuestion(true);
            engine::SetActive(questionWhoIsIt, whoIsIt);
            break;
        }
        case Map::States::Showing: {
            const bool guessing = map && map->isShowingOneCharacter;
            // The questions are visible here but stay unpressable, since they were disabled above
            // and are not enabled again.
            engine::SetActive(questions, !guessing);
            engine::SetActive(questionPlayer, guessing);
            break;
        }
        case Map::States::End:
            // At the end the guess bar stays up only for a player who won; without a map it is
            // hidden too.
            engine::SetActive(questionPlayer, map && map->didWin);
            break;
    }
}

void UIQuestions::SetQuestionsPlayer(const std::string& name) {
    if (!tQuestionPlayer) {
        engine::Log::Error("UIQuestions: no guess bar text for " + name);
        return;
    }
    std::string text = GameServices::GetString(QUESTION_PLAYER);
    static constexpr std::string_view PLACE = "{0}";
    // Only the first placeholder is replaced, and a translated text without one is shown
    // unchanged.
    if (const std::size_t at = text.find(PLACE); at != std::string::npos) text.replace(at, PLACE.size(), name);
    tQuestionPlayer->text = text;
}

void UIQuestions::DisplayAnswer() {
    engine::SetActive(questions, false);
    engine::SetActive(questionPlayer, false);
    for (const auto& answer : {answerPlayerYes, answerPlayerNo}) {
        // The tween starts from the current scale, so showing the buttons while they are still
        // shrinking does not make them jump.
        if (answer) answer->transform().DOScale(glm::vec3(1.0f), ANSWER_SCALE_TIME);
    }
}

void UIQuestions::HideAnswer() {
    for (const auto& answer : {answerPlayerYes, answerPlayerNo}) {
        if (answer) answer->transform().DOScale(glm::vec3(0.0f), ANSWER_SCALE_TIME);
    }
}

void UIQuestions::EnableQuestion(bool value) const {
    // Covers inactive buttons too, so one that SetQuestions activates later already has the right
    // setting.
    for (engine::Button* button : GetButtons()) button->interactable = value;
}

std::vector<engine::Button*> UIQuestions::GetButtons() const {
    if (!questions) return {};
    return questions->GetComponentsInChildren<engine::Button>(true);
}

std::vector<UIQuestionsButton*> UIQuestions::GetUIQuestionsButton() const {
    if (!questions) return {};
    return questions->GetComponentsInChildren<UIQuestionsButton>(true);
}

bool UIQuestions::WouldActNow() const {
    // True exactly when the next Update would change the bar, so the two must keep using the same
    // condition.
    return questionPlayer && questionPlayer->interactable != PlayerMayAsk();
}

void UIQuestions::Update() {
    if (questionPlayer) questionPlayer->interactable = PlayerMayAsk();
}

}  // namespace Pendra
