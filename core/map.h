#pragma once
// One tournament map object: the tables of every round of the map, of which
// it wakes the current round's, and the one match the player plays at the
// player's table against that table's first challenger. The match is a chain
// of steps, each a camera tween, a challenger reaction or a delayed callback
// owned by the map, so destroying the map ends the chain. The match tells
// what happens on the channel of match events above it (core/match_events.h)
// and never calls a screen.

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/pd_behaviour.h"
#include "core/table.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace Pendra {

class Board;
class Challenger;
class Character;
class MatchEvents;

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
    void SetState(States value);

    // The player asks the named question; only on the player's move, and not
    // once only naming a card is left.
    void ValidateQuestion(const std::string& nameAttribute);
    // The player names `character`; only a standing card of the player's own
    // board, only on the player's move.
    void CharacterSelected(Character& character);
    // The player answers the challenger; false for a lie, which is refused,
    // and for an answer that nothing awaits.
    bool PickAnswer(bool isYes);
    // The challenger's question or name is up and waits for the player's answer.
    bool IsAwaitingAnswer() const { return _awaitingAnswer; }
    // A watched ad skips the challenger's waiting question: the player's move
    // again, nothing falls. False when no question waits.
    bool SkipChallengerQuestion();
    // The player's move is awaited and nothing covers the match.
    bool IsPlayersMove() const;

    // Bonuses act on the player's move only, and are no move themselves:
    // false when the match is not waiting for the player.
    // One more question or guess.
    bool UseLife();
    // Half the standing candidates of the player's board fall; the player
    // moves again once they are down.
    bool UseHalf();
    // A fresh set of offered questions.
    bool UseReload();
    // The exchange running now: each move of the player (and each "half")
    // starts one, and each return to the player's move starts the next.
    int exchange() const { return _exchange; }
    // The player may only name a character.
    bool QuestionWhoIsIt() const;
    // Offers new questions.
    void ResetQuestion();
    // The map has no further round.
    bool IsLastMap() const;
    // The rounds of the map: its tables "Tables0", "Tables1", ... in a row,
    // at least one.
    int RoundCount() const;
    // What a copy of `mapTemplate` for `round` can leave out: the tables of the
    // other rounds (their rows stay, empty). Nothing when the template has no
    // tables of that round, since the map then looks for them elsewhere.
    static std::function<bool(const engine::SceneObject&)> OtherRoundsTables(const engine::SceneObject& mapTemplate,
                                                                            int round);
    engine::Ref<Table> GetPlayerTable();
    std::vector<engine::Ref<Table>> GetTables() const;
    bool IsALie(bool answer) const;

    void Awake() override;
    void Update() override;
    bool WouldActNow() const override { return CanStart(); }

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
    void LookBoardThen(const std::function<void()>& next);
    void DropByQuestion(const std::string& nameAttribute);
    void PlayerDropDone();
    void CharacterNamed(const engine::Ref<Character>& character);
    void DropNamed(const engine::Ref<Character>& character, const std::function<void()>& next);
    void ChallengerTurn();
    void ChallengerStartsTurn();
    void ChallengerAsked();
    void ShowAnswerButtons() const;
    void AnswerAccepted(bool isYes);
    void Nodded();
    void ChallengerDrops();
    void ChallengerAnswered();
    void ChallengerDropDone();
    void EndChallengerTurn();
    void EndExchange();
    void OfferRescue();
    void RescueAnswered(bool rescued);
    void StartPlay();
    void Win();
    void CelebrateWin();
    void EndWin();
    void Lose();
    void ReactToLoss();
    void EndLose();

    // The next step of the match: `method` of this map with `bound`, then the
    // arguments of the call, run through a weak handle. It does nothing once
    // the map is gone, nor once the exchange it was scheduled in is over
    // (logged with `step`).
    template <class Method, class... Bound>
    auto Then(const char* step, Method method, Bound... bound) {
        return [self = engine::Ref<Map>(this), scheduled = _exchange, step, method, bound...](auto&&... late) {
            Map* map = self.get();
            if (map && map->InExchange(step, scheduled)) {
                std::invoke(method, *map, bound..., std::forward<decltype(late)>(late)...);
            }
        };
    }
    // The exchange `scheduled` is still running; logs the dropped `step` if not.
    bool InExchange(const char* step, int scheduled) const;
    void BeginExchange() { ++_exchange; }
    // A full-screen ad covers the match: nothing of the match acts.
    static bool Covered();
    bool IsStandingOnPlayerBoard(const Character& character) const;
    // The challenger's reaction to chain on; without a challenger the chain
    // goes on at once.
    template <class Play>
    engine::Tween ChallengerReaction(Play&& play) const;

    // Tells the match's listeners; nothing when no channel is above the map.
    template <class E>
    void Announce(const E& event) const;

    void MaybeThink() const;
    std::string Voice() const;
    bool CanStart() const;
    std::string TablesName(int round) const;
    void AnnounceEnd() const;
    void GiveReward() const;

    States _state = States::None;
    bool _willWin = false;
    // The yes/no buttons wait for the player's answer to the challenger.
    bool _awaitingAnswer = false;
    int _exchange = 0;
    engine::Ref<engine::SceneObject> _round;
    engine::Ref<Table> _playerTable;
    engine::Ref<MatchEvents> _events;
};

}  // namespace Pendra
