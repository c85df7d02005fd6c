#pragma once
// An AI opponent seated at a table. It plays on one board whose secret
// character is the card it must find: each turn it asks the question whose
// share of survivors lies nearest a target drawn from the round's difficulty
// (core/difficulty.h),
// or names a character. It speaks through two speech bubbles (only the map's
// own challenger shows them) and acts out its reactions; each reaction
// returns a wait handle that completes once its clip has played. It judges no
// answer and drops nobody: the match and the tables do that.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/character.h"
#include "core/difficulty.h"
#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween.h"

namespace engine {
class Animator;
struct Sprite;
namespace ui {
class Image;
class Text;
}  // namespace ui
}  // namespace engine

namespace Pendra {

class Board;
class Trap;

class Challenger : public engine::ComponentT<Challenger, PDBehaviour> {
public:
    using SpritePtr = std::shared_ptr<const engine::Sprite>;

    static const int ID_YES;
    static const int ID_NO;
    static const int ID_GET_ANSWER;
    static const int ID_BEFORE_ANSWER;
    static const int ID_WIN;
    static const int ID_LOSE;

    // The pause before a turn starts.
    static constexpr float TURN_DELAY = 0.1f;
    static constexpr float BUBBLE_IN_TIME = 0.6f;
    static constexpr float BUBBLE_OUT_TIME = 0.3f;
    static constexpr float BUBBLE_POP_SCALE = 2.0f;
    static constexpr float SHOW_BOARD_TIME = 1.0f;
    static constexpr const char* IS_IT_TEXT = "Is it {0}?";
    // What its answer bubble says to the player's question or guess.
    static constexpr const char* YES_TEXT = "Yes!";
    static constexpr const char* NO_TEXT = "No!";
    // The held card turns over to face the player at the end of a match.
    static constexpr float REVEAL_TIME = 0.6f;
    static constexpr float REVEAL_SCALE = 1.8f;
    static constexpr const char* CHARACTER_POS_NAME = "character0";
    static constexpr const char* BUBBLE_IMAGE_NAME = "Image";

    // Scene references of the template; found by name when left unwired.
    engine::Ref<engine::SceneObject> canvas;
    engine::Ref<engine::SceneObject> dialogueBubble;
    engine::Ref<engine::SceneObject> dialogueBubbleIsIt;
    // Its answer to the player's question or guess, written out; optional.
    engine::Ref<engine::SceneObject> dialogueBubbleAnswer;
    // The voice: the match picks the "...Man" or "...Woman" sounds by it.
    bool isMan = true;

    // Where it holds up its copy of the card its opponent must find.
    engine::Ref<engine::SceneObject> characterPos;
    // The board it plays on; its secret character is the challenger's card.
    engine::Ref<Board> boardChallenger;
    // The question of its last asking turn; isGood is the truthful answer.
    AtributeInfo questions;
    // Its last turn named a character rather than asking.
    bool askName = false;
    // Its last naming turn named its card.
    bool isWin = false;
    // The character its last naming turn named.
    engine::Ref<Character> namedCharacter;
    // The target share drawn for the last question, for the trace.
    float lastTarget = 0.0f;
    // The share of its standing characters that the last question keeps.
    float lastRatio = 0.0f;

    void Init(Board& board);
    // Plays on the board named `boardName` under `map`; nothing when none is.
    void Init(const engine::SceneObject& map, const std::string& boardName);
    // Holds up a copy of `character` and readies the bubbles.
    void Reset(const engine::Ref<Character>& character);
    void ActivateAnimation();
    // After a short pause and the "BeforeAnswer" reaction, asks or names, then
    // runs `action`.
    void StartTurn(std::function<void()> action);
    // The answer was given: the bubbles go and it takes the answer in.
    void PlayTurn();
    // Chooses the next question into `questions`; false when no question can
    // tell its standing characters apart.
    bool PickQuestion();
    void DisplayQuestion(const AtributeInfo& info);
    void DisplayIsIt(const std::string& name);
    void HideQuestion();
    // Writes its answer ("Yes!" or "No!", translated) in the answer bubble
    // for as long as its answer reaction lasts; only the map's challenger.
    void DisplayAnswer(bool isTrue);
    // Turns the held card over so that its opponent sees it.
    void RevealCard();
    // The held card shows its face to the opponent.
    bool IsCardRevealed() const { return _cardRevealed; }
    // Mirrors the speech canvas to the other side of the challenger.
    void RevertBubble();

    engine::Tween PlayAnswer(bool isTrue);
    engine::Tween PlayGetAnswer();
    engine::Tween PlayBeforeAnswer();
    engine::Tween PlayerWin();
    engine::Tween PlayerLose();

    // The portrait of its card; none when it has no card.
    SpritePtr GetSprite() const;
    std::vector<engine::Ref<Trap>> GetTrapsChallenger() const;
    void SetCardToGuess(const engine::Ref<Character>& character);
    // Puts a copy of the card on the first standing trap and turns the board
    // to face up.
    void ShowBoard();
    // The table the challengers play by: the game's, the shipped one without a game.
    static const DifficultyTable& GetDifficultyTournament();

    // The seconds the first clip named `clipName` lasts; 0 without one.
    float ClipLength(const char* clipName) const;
    // This is the challenger the player faces.
    bool IsMapChallenger() const;

    void Awake() override;
    void Start() override;

private:
    engine::Tween PlayReaction(int trigger, const char* clipName);
    void NameCharacter(const std::vector<engine::Ref<Character>>& standing);
    void FindBubbleParts();
    void HideBubbles() const;
    void AnnounceAsk() const;
    void AnnounceGuess(const std::string& named) const;

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::ui::Image> _bubbleImage;
    engine::Ref<engine::ui::Text> _tDialogueBubble;
    engine::Ref<engine::ui::Text> _tdialogueBubbleIsIt;
    engine::Ref<engine::ui::Text> _tDialogueBubbleAnswer;
    bool _cardRevealed = false;
};

}  // namespace Pendra
