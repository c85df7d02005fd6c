/*
 * Runs an opponent's turn as a chain of waits: StartTurn pauses, plays a reaction, then asks
 * through PickQuestion or names through NameCharacter, and finally runs the caller's action. The
 * outcome is left in public fields such as questions, askName and isWin. Awake finds the scene
 * objects, an Init sets the board, and Reset looks up the texts and image that the Display methods
 * fill; they need to come in that order before the first turn. Each reaction is a tween that waits
 * a clip's length, so the flow goes on even without an animator.
 */
#include "core/challenger.h"

#include <algorithm>

#include <glm/gtc/constants.hpp>

#include "core/board.h"
#include "core/game.h"
#include "core/game_services.h"
#include "core/map.h"
#include "core/match_events.h"
#include "core/utils.h"
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/graphic.h"
#include "presentation/trap.h"

namespace Pendra {

// The names are hashed once during static initialization, so a reaction hands SetTrigger an int.
// Each string has to match a trigger of the animator controller.
const int Challenger::ID_YES = engine::Animator::StringToHash("Yes");
const int Challenger::ID_NO = engine::Animator::StringToHash("No");
const int Challenger::ID_GET_ANSWER = engine::Animator::StringToHash("GetAnswer");
const int Challenger::ID_BEFORE_ANSWER = engine::Animator::StringToHash("BeforeAnswer");
const int Challenger::ID_WIN = engine::Animator::StringToHash("Win");
const int Challenger::ID_LOSE = engine::Animator::StringToHash("Lose");

namespace {

// Awake searches the descendants for these names, so renaming an object in the template means
// changing its constant too.
constexpr const char* CANVAS_NAME = "Canvas";
constexpr const char* BUBBLE_NAME = "DialogueBubble";
constexpr const char* BUBBLE_IS_IT_NAME = "DialogueBubbleIsIt";
constexpr const char* BUBBLE_ANSWER_NAME = "DialogueBubbleAnswer";

// Swaps the first occurrence only, and a text without the token comes back unchanged. "Is it {0}?"
// with "Bob" gives "Is it Bob?".
std::string ReplaceFirst(std::string text, const std::string& token, const std::string& value) {
    const std::size_t at = text.find(token);
    if (at != std::string::npos) text.replace(at, token.size(), value);
    return text;
}

// A reference that is already wired wins over the search by name. When nothing is found it stays
// empty, which is why its users test it first.
void FindIfUnwired(engine::Ref<engine::SceneObject>& ref, const engine::SceneObject& root, const char* name) {
    if (ref) return;
    if (engine::SceneObject* found = root.FindDescendant(name)) ref = engine::Ref<engine::SceneObject>(*found);
}

// The answer reads at a glance: green for yes, red for no.
const glm::vec4 ANSWER_YES_COLOR{0.1f, 0.55f, 0.15f, 1.0f};
const glm::vec4 ANSWER_NO_COLOR{0.8f, 0.12f, 0.1f, 1.0f};

}  // namespace

void Challenger::Awake() {
    PDBehaviour::Awake();
    FindIfUnwired(canvas, gameObject(), CANVAS_NAME);
    FindIfUnwired(dialogueBubble, gameObject(), BUBBLE_NAME);
    FindIfUnwired(dialogueBubbleIsIt, gameObject(), BUBBLE_IS_IT_NAME);
    FindIfUnwired(dialogueBubbleAnswer, gameObject(), BUBBLE_ANSWER_NAME);
    // Unlike the four references above, an object found here replaces a wired one. When none is
    // found, a wired one stays and the error is still logged.
    if (engine::SceneObject* pos = gameObject().FindDescendant(CHARACTER_POS_NAME)) {
        characterPos = engine::Ref<engine::SceneObject>(*pos);
    } else {
        engine::Log::Error("Challenger " + gameObject().name + " do not have object " + CHARACTER_POS_NAME);
    }
    _animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    HideBubbles();
}

// Catches a bubble that was wired or shown between Awake and Start.
void Challenger::Start() { HideBubbles(); }

void Challenger::HideBubbles() const {
    if (dialogueBubble) dialogueBubble->SetActive(false);
    if (dialogueBubbleIsIt) dialogueBubbleIsIt->SetActive(false);
    if (dialogueBubbleAnswer) dialogueBubbleAnswer->SetActive(false);
}

void Challenger::Init(Board& board) { boardChallenger = engine::Ref<Board>(board); }

// A missing object, or one without a Board, leaves boardChallenger as it was, so a board from an
// earlier Init stays in use.
void Challenger::Init(const engine::SceneObject& map, const std::string& boardName) {
    const engine::SceneObject* found = map.FindDescendant(boardName);
    if (!found) return;
    if (Board* board = found->GetComponent<Board>()) boardChallenger = engine::Ref<Board>(*board);
}

void Challenger::Reset(const engine::Ref<Character>& character) {
    if (character && characterPos) {
        // The portrait already there is switched off before the copy goes in; afterwards the same
        // search could return the copy's own renderer.
        if (auto* shown = characterPos->GetComponentInChildren<engine::SpriteRenderer>(false)) shown->SetEnabled(false);
        if (engine::SceneObject* copy = engine::Instantiate(&character->gameObject(), characterPos.get())) {
            if (auto* portrait = copy->GetComponentInChildren<engine::SpriteRenderer>(true)) portrait->SetEnabled(true);
        }
    }
    // The rest needs a board: without one the portrait changes, but the texts are not looked up
    // and the bubbles keep their scale. Init therefore has to come before Reset.
    if (!boardChallenger) return;
    FindBubbleParts();
    for (const auto& bubble : {dialogueBubble, dialogueBubbleIsIt, dialogueBubbleAnswer}) {
        // DisplayIsIt animates to full size without setting a start scale, so this zero is what
        // lets its bubble grow from nothing. The other two Display methods set their own start.
        if (bubble) bubble->transform().SetLocalScale(glm::vec3(0.0f));
    }
}

// The text searches include inactive children, because HideBubbles has switched the bubbles off by
// the time Reset gets here.
void Challenger::FindBubbleParts() {
    if (dialogueBubbleIsIt) {
        _tdialogueBubbleIsIt = engine::Ref<engine::ui::Text>(dialogueBubbleIsIt->GetComponentInChildren<engine::ui::Text>(true));
    }
    if (dialogueBubble) {
        _tDialogueBubble = engine::Ref<engine::ui::Text>(dialogueBubble->GetComponentInChildren<engine::ui::Text>(true));
    }
    if (dialogueBubbleAnswer) {
        _tDialogueBubbleAnswer =
            engine::Ref<engine::ui::Text>(dialogueBubbleAnswer->GetComponentInChildren<engine::ui::Text>(true));
    }
    if (const engine::SceneObject* image = gameObject().FindDescendant(BUBBLE_IMAGE_NAME)) {
        _bubbleImage = engine::Ref<engine::ui::Image>(image->GetComponent<engine::ui::Image>());
    }
}

void Challenger::ActivateAnimation() {
    if (_animator) _animator->SetEnabled(true);
}

// False without a game or a map: bubbles and announcements then stay off, while the turn itself
// still picks and stores its choice.
bool Challenger::IsMapChallenger() const {
    const Map* map = GAME ? GAME->map.get() : nullptr;
    return map && map->challenger.get() == this;
}

// Two waits follow each other, TURN_DELAY and then the BeforeAnswer clip: a 1 s clip puts the
// decision about 1.1 s after the call. The challenger can be destroyed during either wait, so both
// callbacks test self first; in that case action is never run.
void Challenger::StartTurn(std::function<void()> action) {
    const engine::Ref<Challenger> self(this);
    // The lambda is mutable so that action can be moved on into the inner callback; from a const
    // capture std::move would only copy. Once moved, it is spent, so this callback is good for one
    // run.
    InvokeCallback(TURN_DELAY, [self, action = std::move(action)]() mutable {
        if (!self) return;
        self->PlayBeforeAnswer().OnComplete([self, action = std::move(action)] {
            if (!self) return;
            Challenger& challenger = *self;
            if (!challenger.boardChallenger) {
                engine::Log::Error("Challenger " + challenger.gameObject().name + ": no board to play on");
                // Runs even after the error, so a caller waiting for the turn to end is not left
                // hanging.
                if (action) action();
                return;
            }
            const std::vector<engine::Ref<Character>> standing = challenger.boardChallenger->GetCharacters();
            const std::size_t n = standing.size();
            bool asked = false;
            // Three or more standing lead to a question, two ask on a draw of 0.5 or more, and one
            // or none goes straight to naming. When PickQuestion fails, asked stays false and the
            // turn names someone after all.
            if (n >= 3 || (n == 2 && engine::Random::value() >= 0.5f)) {
                // Standing characters that share every answer leave no question
                // to ask: the challenger names one of them instead.
                if (challenger.PickQuestion()) {
                    challenger.DisplayQuestion(challenger.questions);
                    challenger.askName = false;
                    challenger.AnnounceAsk();
                    asked = true;
                }
            }
            if (!asked) challenger.NameCharacter(standing);
            // Comes last, so the caller finds the fields of this turn already set and its event
            // already announced.
            if (action) action();
        });
    });
}

// Needs a board, which StartTurn has checked. It does not search for the secret: a draw of 0 names
// the card itself, and another draw names the first standing character.
void Challenger::NameCharacter(const std::vector<engine::Ref<Character>>& standing) {
    const engine::Ref<Character>& card = boardChallenger->characterAnswer;
    const int n = static_cast<int>(standing.size());
    const int k = n <= 1 ? 0 : engine::Random::Range(0, n);
    // With one or none standing k is 0, so the card is named for certain. With two standing, a
    // draw of 1 gives standing.front(), which can happen to be the card as well.
    const engine::Ref<Character> named = k == 0 || standing.empty() ? card : standing.front();
    namedCharacter = named;
    const std::string name = named ? named->characterName : std::string();
    DisplayIsIt(name);
    // Decided by comparing names, not by the draw, so a non-zero k still wins when the front
    // character is the card. Without a card it is false.
    isWin = card && named && named->characterName == card->characterName;
    askName = true;
    // isWin has to be set before this call, which copies it into the event.
    AnnounceGuess(name);
}

void Challenger::AnnounceAsk() const {
    if (!IsMapChallenger()) return;
    MatchEvents::Announce(*this, MatchEvent::Asked{MatchEvent::Side::Challenger, questions.name, questions.isGood,
                                                   lastTarget, lastRatio});
}

void Challenger::AnnounceGuess(const std::string& named) const {
    if (!IsMapChallenger()) return;
    MatchEvents::Announce(*this, MatchEvent::Guessed{MatchEvent::Side::Challenger, named, isWin});
}

void Challenger::PlayTurn() {
    HideQuestion();
    PlayGetAnswer();
}

const DifficultyTable& Challenger::GetDifficultyTournament() {
    // Static, so the returned reference stays valid when there is no game.
    static const DifficultyTable shipped;
    return GAME ? GAME->difficulty : shipped;
}

bool Challenger::PickQuestion() {
    if (!boardChallenger || !boardChallenger->characterAnswer) return false;
    const auto& range = GetDifficultyTournament().Row(GAME ? GAME->round : 0);
    const float ratio = engine::Random::Range(range[0], range[1]);
    // Stored before the checks, so a failed pick still changes lastTarget, while questions and
    // lastRatio keep the values of the last question.
    lastTarget = ratio;
    const Character& card = *boardChallenger->characterAnswer;
    const std::optional<int> index = boardChallenger->GetRandomQuestion(ratio);
    if (!index) return false;
    const auto& list = card.Attributes();
    // The index is a position in the card's own, possibly shuffled, list and not a fixed question
    // number. GetQuestionRatio below takes the same position, so the list must not be reordered in
    // between.
    if (*index < 0 || static_cast<std::size_t>(*index) >= list.size()) return false;
    questions = list[static_cast<std::size_t>(*index)];
    lastRatio = boardChallenger->GetQuestionRatio(*index);
    return true;
}

void Challenger::DisplayQuestion(const AtributeInfo& info) {
    if (!IsMapChallenger()) return;
    if (_bubbleImage) _bubbleImage->sprite = info.sprite;
    if (_tDialogueBubble) _tDialogueBubble->text = Utils::ToUpperFirstLetter(GameServices::GetString(info.name));
    if (!dialogueBubble) return;
    dialogueBubble->SetActive(true);
    // Done before the start scale is written, so that an earlier tween cannot disturb the pop from
    // 2.0 down to 1.0.
    engine::DOTween::Kill(*dialogueBubble, true);
    engine::Transform& bubble = dialogueBubble->transform();
    bubble.SetLocalScale(glm::vec3(BUBBLE_POP_SCALE));
    bubble.DOScale(glm::vec3(1.0f), BUBBLE_IN_TIME).SetEase(engine::Ease::OutBack);
}

void Challenger::DisplayIsIt(const std::string& name) {
    if (!dialogueBubbleIsIt) return;
    // Other challengers keep the bubble inactive, though its text and scale are still set.
    dialogueBubbleIsIt->SetActive(IsMapChallenger());
    if (_tdialogueBubbleIsIt) {
        _tdialogueBubbleIsIt->text = ReplaceFirst(GameServices::GetString(IS_IT_TEXT), "{0}", Utils::ToUpperFirstLetter(name));
    }
    dialogueBubbleIsIt->transform().DOScale(glm::vec3(1.0f), BUBBLE_IN_TIME).SetEase(engine::Ease::OutBack);
}

// Only shrinks the bubbles and leaves them active; at zero scale they are simply not seen.
void Challenger::HideQuestion() {
    for (const auto& bubble : {dialogueBubble, dialogueBubbleIsIt}) {
        if (bubble) bubble->transform().DOScale(glm::vec3(0.0f), BUBBLE_OUT_TIME).SetEase(engine::Ease::InCirc);
    }
}

void Challenger::DisplayAnswer(bool isTrue) {
    if (!IsMapChallenger() || !dialogueBubbleAnswer) return;
    if (engine::ui::Text* text = _tDialogueBubbleAnswer.get()) {
        text->text = GameServices::GetString(isTrue ? YES_TEXT : NO_TEXT);
        text->color = isTrue ? ANSWER_YES_COLOR : ANSWER_NO_COLOR;
    }
    dialogueBubbleAnswer->SetActive(true);
    engine::DOTween::Kill(*dialogueBubbleAnswer, true);
    engine::Transform& bubble = dialogueBubbleAnswer->transform();
    bubble.SetLocalScale(glm::vec3(BUBBLE_POP_SCALE));
    // Up with the nod or the head-shake, gone as the reaction ends.
    const float hold = std::max(0.0f, ClipLength("Yes") - BUBBLE_IN_TIME);
    const engine::Ref<engine::SceneObject> shown(*dialogueBubbleAnswer);
    // With a 2 s "Yes" clip hold is 1.4: the bubble settles at 0.6 s, begins to shrink at 2.0 s
    // and is gone at 2.3 s. A clip shorter than 0.6 s gives a hold of 0. The object is fetched
    // again through shown because it may be gone by then.
    bubble.DOScale(glm::vec3(1.0f), BUBBLE_IN_TIME).SetEase(engine::Ease::OutBack).OnComplete([shown, hold] {
        if (engine::SceneObject* object = shown.get()) {
            object->transform().DOScale(glm::vec3(0.0f), BUBBLE_OUT_TIME).SetDelay(hold).SetEase(engine::Ease::InCirc);
        }
    });
}

void Challenger::RevealCard() {
    // The flag lets the turn happen once. A second run would add another half turn, hiding the
    // face again, and multiply the scale by 1.8 once more.
    if (_cardRevealed || !characterPos) return;
    _cardRevealed = true;
    engine::Transform& card = characterPos->transform();
    // Half a turn about its own upright: the face the holder looked at now
    // looks across the table.
    const glm::quat turned = card.localRotation() * glm::angleAxis(glm::pi<float>(), glm::vec3(0.0f, 1.0f, 0.0f));
    card.DOLocalRotateQuaternion(turned, REVEAL_TIME).SetEase(engine::Ease::OutSine);
    // Held up larger, so the face reads across the table.
    card.DOScale(card.localScale() * REVEAL_SCALE, REVEAL_TIME).SetEase(engine::Ease::OutBack);
}

// Calling it twice restores the canvas: a local x of 3 becomes -3, then 3 again. Scale and
// position have to flip together.
void Challenger::RevertBubble() {
    if (!canvas) return;
    engine::Transform& t = canvas->transform();
    glm::vec3 scale = t.localScale();
    scale.x = -scale.x;
    t.SetLocalScale(scale);
    // Mirrored about the challenger itself, so the canvas ends on its other
    // side wherever its table stands in the hall.
    glm::vec3 position = t.localPosition();
    position.x = -position.x;
    t.SetLocalPosition(position);
}

float Challenger::ClipLength(const char* clipName) const {
    // A length of 0 makes PlayReaction complete without a wait, so a challenger with no animator
    // does not stall the match.
    if (!_animator || !_animator->runtimeAnimatorController()) return 0.0f;
    const auto clip = _animator->runtimeAnimatorController()->FindClip(clipName);
    return clip ? clip->length : 0.0f;
}

engine::Tween Challenger::PlayReaction(int trigger, const char* clipName) {
    if (_animator) {
        _animator->SetTrigger(trigger);
    } else {
        engine::Log::Error("Challenger " + gameObject().name + ": no animator for its " + clipName + " reaction");
    }
    // Completes when the clip has played: a still move that starts after it.
    return transform().DOMove(transform().position(), 0.0f).SetDelay(ClipLength(clipName));
}

engine::Tween Challenger::PlayAnswer(bool isTrue) {
    DisplayAnswer(isTrue);
    // Both answers wait the yes clip's length, so the match keeps one pace.
    return PlayReaction(isTrue ? ID_YES : ID_NO, "Yes");
}

engine::Tween Challenger::PlayGetAnswer() { return PlayReaction(ID_GET_ANSWER, "GetAnswer"); }

engine::Tween Challenger::PlayBeforeAnswer() { return PlayReaction(ID_BEFORE_ANSWER, "BeforeAnswer"); }

engine::Tween Challenger::PlayerWin() { return PlayReaction(ID_WIN, "Win"); }

engine::Tween Challenger::PlayerLose() { return PlayReaction(ID_LOSE, "Lose"); }

// Reads the portrait from the card on the board, including inactive children, so a hidden card
// still yields its sprite.
Challenger::SpritePtr Challenger::GetSprite() const {
    if (!boardChallenger || !boardChallenger->characterAnswer) return nullptr;
    const auto* renderer = boardChallenger->characterAnswer->GetComponentInChildren<engine::SpriteRenderer>(true);
    return renderer ? renderer->sprite : nullptr;
}

std::vector<engine::Ref<Trap>> Challenger::GetTrapsChallenger() const {
    if (!boardChallenger) return {};
    return boardChallenger->GetTraps();
}

// The secret is kept on the board, not here, so without a board the call has no effect.
void Challenger::SetCardToGuess(const engine::Ref<Character>& character) {
    if (boardChallenger) boardChallenger->characterAnswer = character;
}

void Challenger::ShowBoard() {
    if (!boardChallenger) return;
    const engine::Ref<Character>& card = boardChallenger->characterAnswer;
    for (const engine::Ref<Trap>& trap : GetTrapsChallenger()) {
        // Character::Loose sets isDying, so falling cards are passed over. The loop stops at the
        // first standing one even when there is no card to add.
        if (!trap->character || trap->character->isDying) continue;
        if (card) trap->AddCharacter(card->gameObject());
        break;
    }
    boardChallenger->transform().DORotate(glm::vec3(0.0f), SHOW_BOARD_TIME);
}

}  // namespace Pendra
