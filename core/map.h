#pragma once
// One tournament map object: the tables of every round of the map, of which
// it wakes the current round's, and the one match the player plays at the
// player's table against that table's first challenger. The match is a chain
// of steps, each a camera tween, a challenger reaction or a delayed callback
// owned by the map, so destroying the map ends the chain.

#include <array>
#include <string>
#include <vector>

#include "core/pd_behaviour.h"
#include "core/table.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Board;
class Challenger;
class Character;

class Map : public engine::ComponentT<Map, PDBehaviour> {
public:
    enum class States { None = 0, Starting = 1, Answering = 2, Showing = 3, End = 4 };
    static const char* StateName(States state);

    // Round names by round index; translation keys.
    inline static const std::array<std::string, 6> RoundText{"32th Final",   "16th Final", "8th Final",
                                                             "Quarterfinal", "Semi final", "Final"};
    static constexpr int START_CHOICES = 99;
    static constexpr float START_DELAY = 0.3f;
    static constexpr float ROUND_MESSAGE_TIME = 2.0f;
    static constexpr float NEXT_TURN_DELAY = 0.1f;
    static constexpr float ANSWER_SOUND_DELAY = 1.33f;
    static constexpr float ANSWER_BUTTONS_DELAY = 0.3f;
    static constexpr float AFTER_ANSWER_DELAY = 0.3f;
    static constexpr float CHALLENGER_DROP_DELAY = 0.5f;
    static constexpr float AFTER_DROP_DELAY = 0.2f;
    static constexpr float LOSE_SOUND_DELAY = 0.5f;
    static constexpr float REWARD_WAIT = 1.0f;
    static constexpr float FINISH_WAIT = 0.3f;
    static constexpr float SPECTATOR_SHARE_PER_ROUND = 0.25f;
    static constexpr const char* TABLES_PREFIX = "Tables";
    static constexpr const char* FIGURANTS_NAME = "Figurants";

    // The player's opponent: the first challenger of the player's table.
    engine::Ref<Challenger> challenger;
    // Questions and guesses the player may still make.
    int numberOfChoices = START_CHOICES;
    // The player named a character in this turn.
    bool isShowingOneCharacter = false;
    // The player won the match.
    bool didWin = false;
    // The challenger's turn is running.
    bool isChallengerTurn = false;
    // The player's board at the player's table.
    engine::Ref<Board> boardPlayer;

    States state() const { return _state; }
    // Runs the state's entry; assigning the current state changes nothing.
    virtual void SetState(States value);

    // The player asks the named question.
    void ValidateQuestion(const std::string& nameAttribute);
    // The player names `character`.
    void CharacterSelected(Character& character);
    // The player answers the challenger; false for a lie, which is refused.
    bool PickAnswer(bool isYes);
    // The player may only name a character.
    bool QuestionWhoIsIt() const;
    // Offers new questions.
    void ResetQuestion();
    // The map has no further round.
    bool IsLastMap() const;
    // The rounds of the map: its tables "Tables0", "Tables1", ... in a row,
    // at least one.
    int RoundCount() const;
    engine::Ref<Table> GetPlayerTable();
    std::vector<engine::Ref<Table>> GetTables() const;
    bool IsALie(bool answer) const;

    void Awake() override;
    void Update() override;

private:
    void RemoveEditingCamera() const;
    void ShowSpectators() const;
    void FindRound();
    // Seats the round's tables; false when there is no table to play at.
    bool LoadBoards();
    void ResetMap();
    void CheckBoards() const;
    void StartMatch();
    void PlayTablesAround();
    void EnterEnd();
    void EnterAnswering();

    void PlayerQuestionAnswered(const std::string& nameAttribute, bool answer);
    void PlayerDropDone();
    void CharacterNamed(const engine::Ref<Character>& character);
    void ChallengerTurn();
    void ChallengerAsked();
    void AnswerAccepted(bool isYes);
    void ChallengerAnswered();
    void ChallengerDropDone();
    void Win();
    void Lose();
    void Finish();

    void MaybeThink() const;
    std::string Voice() const;
    bool CanStart() const;
    std::string TablesName(int round) const;
    void TraceEnd() const;

    States _state = States::None;
    bool _willWin = false;
    // The yes/no buttons wait for the player's answer to the challenger.
    bool _awaitingAnswer = false;
    engine::Ref<engine::SceneObject> _round;
    engine::Ref<Table> _playerTable;
};

}  // namespace Pendra
