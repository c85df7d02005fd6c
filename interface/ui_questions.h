#pragma once
// The question panel, the lower part of the in-match screen: the offered
// questions, the direct-guess hint, the bar with the player's guess and the
// yes and no buttons with which the player answers the challenger.

#include <string>
#include <vector>

#include "core/map.h"
#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class UIQuestionsButton;

class UIQuestions : public engine::ComponentT<UIQuestions, PDBehaviour> {
public:
    inline static const std::string QUESTION_PLAYER = "Is it {0}?";
    static constexpr float ANSWER_SCALE_TIME = 0.3f;

    // Holds at least four question buttons.
    engine::Ref<engine::SceneObject> questions;
    // Hint of the direct-guess mode: tap the character you want to name.
    engine::Ref<engine::SceneObject> questionWhoIsIt;
    // Bar showing the player's guess.
    engine::Ref<engine::Button> questionPlayer;
    engine::Ref<engine::Text> tQuestionPlayer;
    engine::Ref<engine::Button> answerPlayerYes;
    engine::Ref<engine::Button> answerPlayerNo;
    engine::Ref<engine::SceneObject> answerPlayer;
    engine::Ref<engine::SceneObject> selectCharacter;

    // Fills the question buttons: four offers show four, fewer show two.
    void SetQuestions(const std::vector<int>& questionsText);
    void MapStateUpdate(Map::States state);
    // The guess bar reads "Is it {0}?" with `name` as given.
    void SetQuestionsPlayer(const std::string& name);
    void DisplayAnswer();
    void HideAnswer();
    void EnableQuestion(bool value) const;
    // Below `questions`, inactive ones included, in hierarchy order.
    std::vector<engine::Button*> GetButtons() const;
    std::vector<UIQuestionsButton*> GetUIQuestionsButton() const;

    void Awake() override;
    void Update() override;
    bool WouldActNow() const override;

    // The yes or no button was pressed.
    void PickAnswer(bool isYes);
};

}  // namespace Pendra
