/*
 * Plays one round of the match as a chain of delayed steps. Set-up wakes the round's tables, picks
 * the player's and deals the boards; after that the player's question or named card alternates
 * with the challenger's turn. SetState starts each phase, and camera moves, gestures and timed
 * callbacks lead from one step to the next. The state End closes every full exchange, and there
 * _willWin, numberOfChoices and the challenger's isWin decide between a win, a rescue offer and
 * another turn. Screens follow all this through match events.
 */
#include "core/map.h"

#include <algorithm>

#include "core/board.h"
#include "core/challenger.h"
#include "core/character.h"
#include "core/game.h"
#include "core/game_services.h"
#include "core/match_events.h"
#include "engine/core/engine.h"
#include "engine/scene3d/camera.h"
#include "presentation/cam.h"
#include "presentation/trap.h"
#include "progression/resources_manager.h"
#include "progression/reward.h"

namespace Pendra {

namespace {

constexpr float PITCH_MIN = 0.8f;
constexpr float PITCH_MAX = 1.2f;
// One question in eight, the challenger thinks aloud first.
constexpr int THOUGHT_ODDS = 8;
// Sound names end in a number counted from 1, so these are also the highest numbers asked for: a
// yes picks from 1 to 4, a no from 1 to 5. Raising one needs a sound of that name.
constexpr int CONFIRM_VARIANTS = 4;
constexpr int DISAGREE_VARIANTS = 5;

// The map's set-up runs while its copy is still waking, before the objects
// below it count as active: an object that is on by itself is woken here at
// once, so its tables and traps can be dealt.
void WakeNow(engine::SceneObject& object) {
    // An object switched off by itself stays off, and one already active in the hierarchy needs no
    // waking.
    if (!object.activeSelf() || object.activeInHierarchy()) return;
    // The switch is already on here, so it goes off first to make the second call a real change.
    object.SetActive(false);
    object.SetActive(true);
}

float Pitch() { return engine::Random::Range(PITCH_MIN, PITCH_MAX); }

// A camera move to chain on; without a camera rig the chain goes on at once.
template <class Move>
engine::Tween CamTween(const engine::SceneObject& owner, Move&& move) {
    if (Cam* cam = PDBehaviour::CAM.get()) return move(*cam);
    engine::Log::Error("Map " + owner.name + ": no camera rig; the match goes on without its camera move");
    // An empty tween is returned rather than nothing, so callers chain OnComplete the same way
    // with or without a rig.
    return engine::Tween::Empty(0.0f).SetTarget(owner);
}


}  // namespace

const char* Map::StateName(States state) {
    switch (state) {
        case States::None: return "None";
        case States::Starting: return "Starting";
        case States::Answering: return "Answering";
        case States::Showing: return "Showing";
        case States::End: return "End";
    }
    return "None";
}

bool Map::InExchange(const char* step, int scheduled) const {
    // Each new exchange gets its own number. A step scheduled in exchange 4 that comes due in
    // exchange 5 is told no, so a late callback cannot act on a later move.
    if (_exchange == scheduled) return true;
    engine::Log::Info(std::string("Map: ") + step + " of exchange " + std::to_string(scheduled) +
                      " came during exchange " + std::to_string(_exchange) + "; dropped");
    return false;
}

template <class E>
void Map::Announce(const E& event) const {
    // Without a channel the event is lost silently. A step that needs a reply must check for a
    // listener first, as OfferRescue does.
    if (const MatchEvents* events = _events.get()) events->Announce(event);
}

template <class Play>
engine::Tween Map::ChallengerReaction(Play&& play) const {
    if (Challenger* reacting = challenger.get()) return play(*reacting);
    return engine::Tween::Empty(0.0f).SetTarget(gameObject());
}

bool Map::Covered() { return GameServices::IsFullScreenAdShowing(); }

// The gate for the player's questions, named cards and bonuses. The first accepted move sets
// Showing, which shuts out a second tap until Answering returns.
bool Map::IsPlayersMove() const { return _state == States::Answering && !Covered(); }

bool Map::IsStandingOnPlayerBoard(const Character& character) const {
    // Cards are matched by address below, not by name, and one that has begun to fall is refused
    // even if the board still lists it.
    if (!boardPlayer || character.isDying) return false;
    const std::vector<engine::Ref<Character>> standing = boardPlayer->GetCharacters();
    return std::any_of(standing.begin(), standing.end(),
                       [&](const engine::Ref<Character>& c) { return c.get() == &character; });
}

// ---- set-up ----

void Map::Awake() {
    PDBehaviour::Awake();
    _events = engine::Ref<MatchEvents>(MatchEvents::Of(*this));
    RemoveEditingCamera();
    ShowSpectators();
    // This has to come before LoadBoards: GetTables collects active tables, so the round's tables
    // must be awake by then. The event channel is set earlier still, because dealing can already
    // announce.
    FindRound();
    const bool seated = LoadBoards();
    if (boardPlayer) boardPlayer->traceName = Board::PLAYER_TRACE_NAME;
    // Without a table there is no match to deal.
    if (seated) ResetMap();
}

void Map::RemoveEditingCamera() const {
    // The map is still waking its copy here, so "active" is read from each
    // object's own switch up to the map rather than from the hierarchy.
    for (engine::Camera* camera : GetComponentsInChildren<engine::Camera>(true)) {
        bool active = true;
        for (const engine::SceneObject* o = &camera->gameObject(); o && o != &gameObject(); o = o->parent()) {
            active = active && o->activeSelf();
        }
        if (!active) continue;
        // Just the first camera switched on all the way up to the map is removed, together with
        // its object; switched-off ones stay.
        engine::Destroy(&camera->gameObject());
        return;
    }
}

void Map::ShowSpectators() const {
    engine::SceneObject* figurants = gameObject().FindDescendant(FIGURANTS_NAME);
    if (!figurants) return;
    // The hall fills up as the tournament goes on: a quarter more each round.
    const float share = static_cast<float>((GAME ? GAME->round : 0) + 1) * SPECTATOR_SHARE_PER_ROUND;
    for (std::size_t i = 0; i < figurants->childCount(); ++i) {
        // Each spectator draws separately, so the head count varies around the share. At a quarter
        // per round, round 1 shows about half of them and round 4, with a share of 1.25, shows
        // everyone.
        figurants->GetChild(i).SetActive(engine::Random::value() < share);
    }
}

std::string Map::TablesName(int round) const { return TABLES_PREFIX + std::to_string(round); }

void Map::FindRound() {
    const int round = GAME ? GAME->round : 0;
    engine::SceneObject* found = gameObject().FindDescendant(TablesName(round));
    // Left empty when the round has no tables of its own. GetTables then goes through the same
    // fallbacks as the code below: the object with the bare prefix, then the whole map.
    _round = found ? engine::Ref<engine::SceneObject>(*found) : engine::Ref<engine::SceneObject>();
    if (found) {
        found->SetActive(true);
        return;
    }
    engine::Log::Error("Map " + gameObject().name + ": no " + TablesName(round) + " for round " +
                       std::to_string(round) + "; its tables are taken from \"" + TABLES_PREFIX +
                       "\" or from the map itself");
    if (engine::SceneObject* tables = gameObject().FindDescendant(TABLES_PREFIX)) {
        WakeNow(*tables);
        return;
    }
    for (std::size_t i = 0; i < gameObject().childCount(); ++i) WakeNow(gameObject().GetChild(i));
}

bool Map::LoadBoards() {
    SetState(States::None);
    if (RESOURCESMANAGER) RESOURCESMANAGER->ResetChallengersSkin();
    const std::vector<engine::Ref<Table>> tables = GetTables();
    // The player's table is the round's last.
    if (!_playerTable && !tables.empty()) _playerTable = tables.back();
    const engine::Ref<Table> playerTable = GetPlayerTable();
    if (!playerTable) {
        engine::Log::Error("Map " + gameObject().name + ": no table for the player's match");
        return false;
    }
    // PlayTablesAround skips the table with this flag, so the player's match is not played by
    // itself.
    playerTable->isPlayerTable = true;
    // The tables are reset before the challenger and the boards are read from the player's table,
    // so the map keeps what the reset left there.
    for (const engine::Ref<Table>& table : tables) {
        if (table) table->Reset();
    }
    challenger = playerTable->challenger1;
    boardPlayer = playerTable->playerBoard;
    if (playerTable->playerBoard) playerTable->playerBoard->traceName = Board::PLAYER_TRACE_NAME;
    if (playerTable->challengerBoard) playerTable->challengerBoard->traceName = Board::CHALLENGER_TRACE_NAME;
    if (challenger) {
        // ResetMap, CheckBoards and the challenger's drop reach this board through the challenger
        // alone, so the link must be set before the deal.
        challenger->boardChallenger = playerTable->challengerBoard;
    } else {
        engine::Log::Error("Map " + gameObject().name + ": no challenger at the player's table");
    }
    return true;
}

void Map::ResetMap() {
    SetState(States::None);
    numberOfChoices = START_CHOICES;
    CheckBoards();
    if (boardPlayer) {
        boardPlayer->Reset();
        boardPlayer->AddKey();
    }
    if (challenger && challenger->boardChallenger) challenger->boardChallenger->Reset();
    // Comes after the player's board is reset, because the challenger is handed the secret card
    // which that board holds for this deal.
    if (challenger && boardPlayer) challenger->Reset(boardPlayer->characterAnswer);
}

void Map::CheckBoards() const {
    const std::pair<const char*, const Board*> boards[] = {
        {"player's board", boardPlayer.get()},
        {"challenger's board", challenger ? challenger->boardChallenger.get() : nullptr}};
    for (const auto& [what, board] : boards) {
        if (!board) {
            engine::Log::Error("Map " + gameObject().name + ": no " + what);
            continue;
        }
        const std::size_t traps = board->GetTraps().size();
        // A short board is reported and the deal still goes on.
        if (traps < 2) {
            engine::Log::Error("Map " + gameObject().name + ": the " + what + " has " + std::to_string(traps) +
                               " traps; a board needs at least two");
        }
    }
}

std::vector<engine::Ref<Table>> Map::GetTables() const {
    const engine::SceneObject* source = _round.get();
    // Takes active tables and keeps their order in the hierarchy, on which the choice of the last
    // one as the player's depends.
    if (!source) source = gameObject().FindDescendant(TABLES_PREFIX);
    if (!source) source = &gameObject();
    std::vector<engine::Ref<Table>> tables;
    for (Table* table : source->GetComponentsInChildren<Table>(false)) tables.emplace_back(*table);
    return tables;
}

engine::Ref<Table> Map::GetPlayerTable() {
    // Once found, the table is kept, so later calls return the same one even if other tables are
    // switched on or off.
    if (_playerTable) return _playerTable;
    const std::vector<engine::Ref<Table>> tables = GetTables();
    if (!tables.empty()) _playerTable = tables.back();
    return _playerTable;
}

bool Map::IsLastMap() const {
    const int round = GAME ? GAME->round : 0;
    // Looks for the next round's row by name: in round 2 the map is at its last round when there
    // is no row numbered 3.
    return gameObject().FindDescendant(TablesName(round + 1)) == nullptr;
}

std::function<bool(const engine::SceneObject&)> Map::OtherRoundsTables(const engine::SceneObject& mapTemplate,
                                                                       int round) {
    const std::string played = TABLES_PREFIX + std::to_string(round);
    const engine::SceneObject* rows = nullptr;
    for (std::size_t i = 0; i < mapTemplate.childCount() && !rows; ++i) {
        if (mapTemplate.GetChild(i).name == played) rows = &mapTemplate;
    }
    // With no row for the played round the result is an empty function and nothing is left out,
    // since FindRound may then fall back on any of the tables.
    if (!rows) return {};
    // Matches what stands directly under another round's row, not the row itself. In round 2 the
    // tables under row 3 are left out but row 3 stays as an empty object, and IsLastMap and
    // RoundCount still find it by name. Matching the row too would make every round look like the
    // last.
    return [rows, played](const engine::SceneObject& source) {
        const engine::SceneObject* row = source.parent();
        return row && row->parent() == rows && row->name != played && row->name.starts_with(TABLES_PREFIX);
    };
}

int Map::RoundCount() const {
    // Counting starts at 1 without looking for row 0, and stops at the first gap: rows 0, 1, 2 and
    // 4 give 3.
    int rounds = 1;
    while (gameObject().FindDescendant(TablesName(rounds)) != nullptr) ++rounds;
    return rounds;
}

// ---- states ----

void Map::SetState(States value) {
    // Setting the current state again is ignored, so an entry handler does not run twice for one
    // phase.
    if (value == _state) return;
    const States from = _state;
    _state = value;
    Announce(MatchEvent::StateChanged{from, value});
    switch (value) {
        case States::End: EnterEnd(); break;
        case States::Answering: EnterAnswering(); break;
        case States::None:
        case States::Starting:
        case States::Showing: break;
    }
    // Sent after the entry handler, so on entering Answering the fresh questions have been offered
    // before screens hear this.
    Announce(MatchEvent::StateUpdated{_state});
}

void Map::EnterEnd() {
    // The player's win is tested first. Choices must fall below zero to lose: at 0 the player may
    // still name a card, and a wrong name brings the count to -1. If nothing is decided, End is
    // merely the pause between two turns.
    if (_willWin) {
        Win();
        return;
    }
    if (numberOfChoices < 0 || (challenger && challenger->isWin)) {
        OfferRescue();
        return;
    }
    InvokeCallback(NEXT_TURN_DELAY, Then("the next turn", &Map::SetState, States::Answering));
}

void Map::OfferRescue() {
    // The match waits for the answer callback, so without a listener it would stand still here.
    if (!_events || !_events->IsHeard<MatchEvent::RescueOffered>()) {
        engine::Log::Error("Map: nobody offers the rescue; it counts as declined");
        RescueAnswered(false);
        return;
    }
    Announce(MatchEvent::RescueOffered{Then("the rescue's answer", &Map::RescueAnswered)});
}

void Map::RescueAnswered(bool rescued) {
    if (rescued && GAME) {
        // Building the round again deactivates and destroys this map, so nothing should follow
        // this call.
        GAME->ReplayTournament();
    } else {
        Lose();
    }
}

void Map::EnterAnswering() {
    // Whatever the last exchange still had pending is over now.
    BeginExchange();
    isShowingOneCharacter = false;
    _awaitingAnswer = false;
    // Nothing is chained to this move: the questions are offered while the camera is still on its
    // way.
    CamTween(gameObject(), [](Cam& cam) { return cam.LookBoard(); });
    ResetQuestion();
}

void Map::ResetQuestion() {
    if (!boardPlayer) return;
    MatchEvent::Offered offered{boardPlayer->GetRandomQuestions(), {}};
    if (const Character* secret = boardPlayer->characterAnswer.get()) {
        const auto& list = secret->Attributes();
        for (const int index : offered.questions) {
            // An index outside the secret's list adds no name, so the names can be fewer than the
            // questions.
            if (index >= 0 && static_cast<std::size_t>(index) < list.size()) {
                offered.names.push_back(list[static_cast<std::size_t>(index)].name);
            }
        }
    }
    Announce(offered);
}

// True when the player may name a card but not ask: at 0 choices, or with two or fewer standing.
// With 3 standing and 1 choice a question is still allowed. Counts below zero need no test, since
// EnterEnd has stopped the match by then.
bool Map::QuestionWhoIsIt() const {
    return numberOfChoices == 0 || !boardPlayer || boardPlayer->GetCharacters().size() < 3;
}

bool Map::CanStart() const {
    if (!GAME || GAME->state() != Game::States::Playing || _state != States::None || Covered()) return false;
    return !GAME->IsKeysScreenOpen();
}

void Map::Update() {
    // Asked every frame until the match begins. StartMatch leaves the state None at once, so it
    // does not run a second time.
    if (CanStart()) StartMatch();
}

void Map::StartMatch() {
    SetState(States::Starting);
    // A round past the last name shows that last name instead of reading outside the list.
    const int round = std::clamp(GAME ? GAME->round : 0, 0, static_cast<int>(RoundText.size()) - 1);
    const std::string& roundName = RoundText[static_cast<std::size_t>(round)];
    Announce(MatchEvent::RoundStarted{gameObject().name, round, roundName});
    Announce(MatchEvent::Message{GameServices::GetString(roundName), ROUND_MESSAGE_TIME});
    CamTween(gameObject(), [](Cam& cam) { return cam.Tournament(); }).OnComplete(Then("the start", &Map::StartPlay));
}

void Map::StartPlay() {
    if (challenger) challenger->ActivateAnimation();
    PlayTablesAround();
    InvokeCallback(START_DELAY, Then("the first turn", &Map::SetState, States::Answering));
}

void Map::PlayTablesAround() {
    // The hall comes alive once the camera has reached the player's table.
    for (const engine::Ref<Table>& table : GetTables()) {
        if (table && table != _playerTable && !table->isPlayerTable) table->Play();
    }
}

// ---- the player's turn ----

void Map::MaybeThink() const {
    if (engine::Random::Range(0, THOUGHT_ODDS) != 0) return;
    GameServices::PlaySound("Thought" + Voice(), 1.0f, Pitch());
}

// Gives the middle part of a sound name, as in "GladMan" or "ConfirmWoman2"; without a challenger
// it is the man's.
std::string Map::Voice() const { return !challenger || challenger->isMan ? "Man" : "Woman"; }

void Map::ValidateQuestion(const std::string& nameAttribute) {
    if (!IsPlayersMove() || !boardPlayer || !boardPlayer->characterAnswer) return;
    if (QuestionWhoIsIt()) {
        engine::Log::Info("Map: " + nameAttribute + " cannot be asked; only a card can be named now");
        return;
    }
    // The new exchange opens before this move schedules its steps, so they belong to it and
    // leftovers of the previous one do not.
    BeginExchange();
    SetState(States::Showing);
    // The true answer is read from the secret card once and handed along the chain, so the gesture
    // and the sound agree with what was announced.
    const bool a = boardPlayer->characterAnswer->IsAttributeByName(nameAttribute);
    Announce(MatchEvent::Asked{MatchEvent::Side::Player, nameAttribute, a, std::nullopt, std::nullopt});
    MaybeThink();
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); })
        .OnComplete(Then("the challenger's answer", &Map::PlayerQuestionAnswered, nameAttribute, a));
}

void Map::PlayerQuestionAnswered(const std::string& nameAttribute, bool answer) {
    const int variant = engine::Random::Range(1, (answer ? CONFIRM_VARIANTS : DISAGREE_VARIANTS) + 1);
    const std::string sound = std::string(answer ? "Confirm" : "Disagree") + Voice() + std::to_string(variant);
    const float pitch = Pitch();
    // The voice and the gesture below both start from here; the end of the gesture, not of the
    // sound, leads on to the drop.
    InvokeCallback(ANSWER_SOUND_DELAY, [sound, pitch] { GameServices::PlaySound(sound, 1.0f, pitch); });

    auto drop = Then("the player's drop", &Map::DropByQuestion, nameAttribute);
    ChallengerReaction([answer](Challenger& c) { return c.PlayAnswer(answer); })
        .OnComplete(Then("the look back at the board", &Map::LookBoardThen, std::function<void()>(drop)));
}

void Map::LookBoardThen(const std::function<void()>& next) {
    CamTween(gameObject(), [](Cam& cam) { return cam.LookBoard(); }).OnComplete(next);
}

void Map::DropByQuestion(const std::string& nameAttribute) {
    if (!boardPlayer) return;
    // The choice is spent when the cards fall, not when the question is picked.
    numberOfChoices -= 1;
    boardPlayer->LoseCharacters(_willWin, boardPlayer->DeathRule(nameAttribute),
                                Then("the player's drop end", &Map::PlayerDropDone), false);
}

void Map::PlayerDropDone() {
    // A right name skips the challenger's turn. Otherwise the challenger plays even if the choices
    // are used up: a wrong name at 0 makes -1, the challenger still takes its turn, and the rescue
    // is offered at End.
    if (_willWin) {
        SetState(States::End);
    } else {
        ChallengerTurn();
    }
}

void Map::CharacterSelected(Character& character) {
    if (!IsPlayersMove() || !boardPlayer) return;
    if (!IsStandingOnPlayerBoard(character)) {
        engine::Log::Info("Map: " + character.characterName + " does not stand on the player's board; not named");
        return;
    }
    BeginExchange();
    isShowingOneCharacter = true;
    SetState(States::Showing);
    if (character.trap) character.trap->Highlight(true);
    // The outcome is settled here, by comparing addresses, before any animation; the drop and
    // EnterEnd just read it later.
    _willWin = &character == boardPlayer->characterAnswer.get();
    Announce(MatchEvent::Guessed{MatchEvent::Side::Player, character.characterName, _willWin});
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); })
        .OnComplete(Then("the named card's answer", &Map::CharacterNamed, engine::Ref<Character>(character)));
}

void Map::CharacterNamed(const engine::Ref<Character>& character) {
    numberOfChoices -= 1;
    if (!boardPlayer) return;
    const std::function<void()> next = Then("the player's drop end", &Map::PlayerDropDone);
    if (_willWin && boardPlayer->GetCharacters().size() <= 1) {
        // The secret stands alone: nothing is left to fall.
        const Character* named = character.get();
        // The challenger's gesture and the look back at the board are skipped on this path, but it
        // still ends in PlayerDropDone like the others.
        boardPlayer->LoseCharacters(
            _willWin, [named](const Character& c) { return &c != named; }, next, true);
        return;
    }
    auto drop = Then("the player's drop", &Map::DropNamed, character, next);
    ChallengerReaction([willWin = _willWin](Challenger& c) { return c.PlayAnswer(willWin); })
        .OnComplete(Then("the look back at the board", &Map::LookBoardThen, std::function<void()>(drop)));
}

void Map::DropNamed(const engine::Ref<Character>& character, const std::function<void()>& next) {
    if (!boardPlayer) return;
    const Character* chosen = character.get();
    // A right name drops everyone else; a wrong one drops the one named.
    boardPlayer->LoseCharacters(
        _willWin, [chosen, willWin = _willWin](const Character& c) { return willWin ? &c != chosen : &c == chosen; },
        next, false);
}

// ---- the challenger's turn ----

void Map::ChallengerTurn() {
    isChallengerTurn = true;
    MaybeThink();
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); })
        .OnComplete(Then("the challenger's turn", &Map::ChallengerStartsTurn));
}

void Map::ChallengerStartsTurn() {
    if (!challenger) {
        engine::Log::Error("Map " + gameObject().name + ": no challenger to take its turn");
        return;
    }
    // The outcome of the turn is left in the challenger's own fields: askName, questions,
    // namedCharacter and isWin, which the answer check and the drop read.
    challenger->StartTurn(Then("the challenger's question", &Map::ChallengerAsked));
}

void Map::ChallengerAsked() {
    Announce(MatchEvent::AnswerAwaited{});
    // Answers and skips are accepted from this moment, while the buttons follow after their delay.
    _awaitingAnswer = true;
    InvokeCallback(ANSWER_BUTTONS_DELAY, Then("the answer buttons", &Map::ShowAnswerButtons));
}

void Map::ShowAnswerButtons() const { Announce(MatchEvent::AnswerButtons{true}); }

bool Map::IsALie(bool answer) const {
    if (!challenger) return false;
    // For a named card the truth is isWin, for a question it is isGood. If the challenger names
    // the wrong card, isWin is false, so "yes" counts as a lie and "no" as the truth.
    if (challenger->askName) return answer != challenger->isWin;
    return answer != challenger->questions.isGood;
}

bool Map::PickAnswer(bool isYes) {
    if (!_awaitingAnswer || Covered()) return false;
    const bool lie = IsALie(isYes);
    Announce(MatchEvent::Answered{isYes, !lie});
    // A lie is announced but leaves the question open, so the player can answer again. A true
    // answer closes it before the delay, which turns away a second tap.
    if (lie) return false;
    _awaitingAnswer = false;
    InvokeCallback(AFTER_ANSWER_DELAY, Then("the accepted answer", &Map::AnswerAccepted, isYes));
    return true;
}

bool Map::SkipChallengerQuestion() {
    if (!_awaitingAnswer || _state != States::Showing) {
        engine::Log::Info("Map: no challenger's question waits; nothing to skip");
        return false;
    }
    _awaitingAnswer = false;
    isChallengerTurn = false;
    // The skipped name was never confirmed: it cannot win the match later.
    if (challenger) challenger->isWin = false;
    // Goes directly to Answering without passing End, so the challenger drops nothing. Entering
    // Answering opens a new exchange, which outdates the steps the skipped question had pending.
    SetState(States::Answering);
    return true;
}

bool Map::UseLife() {
    if (!IsPlayersMove()) return false;
    // Taken before the choice is added, to notice the change. From 0 choices with 5 standing it
    // turns from true to false and the panel is told; with 2 standing it stays true and no event
    // is sent.
    const bool whoIsIt = QuestionWhoIsIt();
    numberOfChoices += 1;
    // With no choice left the panel only offered a name; the new choice
    // brings the questions back.
    if (whoIsIt && !QuestionWhoIsIt()) Announce(MatchEvent::StateUpdated{_state});
    return true;
}

bool Map::UseHalf() {
    if (!IsPlayersMove() || !boardPlayer) return false;
    // The drop is an exchange of its own, with no move in it: nothing of the
    // match acts until the cards are down and the player's move comes back.
    BeginExchange();
    SetState(States::Showing);
    const int n = static_cast<int>(boardPlayer->GetCharacters().size());
    // The half is rounded down: of 7 standing, 3 fall and 4 stay. Ending in End brings the
    // player's move back after the usual pause, with no choice spent and no turn for the
    // challenger.
    boardPlayer->RemoveCharacters(n / 2, Then("the half drop end", &Map::SetState, States::End), 1);
    return true;
}

bool Map::UseReload() {
    if (!IsPlayersMove()) return false;
    // The state does not change and no choice is spent; new questions simply replace the offered
    // ones.
    ResetQuestion();
    return true;
}

void Map::AnswerAccepted(bool isYes) {
    Announce(MatchEvent::AnswerTaken{});
    const std::function<void()> then = Then("the nod", &Map::Nodded);
    // The chain continues from the end of the head movement, or at once when there is no rig to
    // make it.
    if (Cam* cam = CAM.get()) {
        cam->SayYes(isYes, then);
    } else {
        engine::Log::Error("Map " + gameObject().name + ": no camera rig to nod or shake");
        then();
    }
}

void Map::Nodded() {
    const bool man = !challenger || challenger->isMan;
    GameServices::PlaySound(man ? "ConfirmMan3" : "ConfirmWoman1", 1.0f, Pitch());
    Announce(MatchEvent::AnswerButtons{false});
    InvokeCallback(CHALLENGER_DROP_DELAY, Then("the challenger's drop", &Map::ChallengerDrops));
}

void Map::ChallengerDrops() {
    if (challenger) challenger->PlayTurn();
    ChallengerAnswered();
}

void Map::ChallengerAnswered() {
    Board* board = challenger ? challenger->boardChallenger.get() : nullptr;
    if (!board) {
        engine::Log::Error("Map " + gameObject().name + ": no challenger's board to drop from");
        ChallengerDropDone();
        return;
    }
    const std::function<void()> then = Then("the challenger's drop end", &Map::ChallengerDropDone);
    // Tested before askName, so this drop also happens when the challenger has just named the
    // right card.
    if (board->GetCharacters().size() == 2) {
        // With two left the challenger drops the one that is not the card,
        // whatever it asked.
        board->RemoveCharacters(1, then, 1);
        return;
    }
    if (challenger->askName) {
        // A wrong name drops the one named; a right one drops nobody, since
        // the match ends on it.
        const engine::Ref<Character> named = challenger->isWin ? engine::Ref<Character>() : challenger->namedCharacter;
        // An empty reference makes the rule false for every card, and the turn continues through
        // the same callback. _willWin is false here, because a winning name ends the match before
        // the challenger's turn.
        board->LoseCharacters(
            _willWin, [named](const Character& c) { return named && &c == named.get(); }, then, false);
        return;
    }
    // The rule needs just the question's name. The player's yes or no went no further than the
    // nod, and PickAnswer lets through the true answer alone.
    board->LoseCharacters(_willWin, board->DeathRule(challenger->questions.name), then, false);
}

void Map::ChallengerDropDone() {
    InvokeCallback(AFTER_DROP_DELAY, Then("the end of the challenger's turn", &Map::EndChallengerTurn));
}

void Map::EndChallengerTurn() {
    // A winning challenger goes to End without the look back at the board, since no further turn
    // follows.
    if (challenger && challenger->isWin) {
        isChallengerTurn = false;
        SetState(States::End);
        return;
    }
    CamTween(gameObject(), [](Cam& cam) { return cam.LookBoard(); })
        .OnComplete(Then("the end of the exchange", &Map::EndExchange));
}

void Map::EndExchange() {
    // End is entered while isChallengerTurn is still true, whereas the winning path above clears
    // it first. Listeners that read the flag during the change see that difference.
    SetState(States::End);
    isChallengerTurn = false;
}

// ---- the end ----

void Map::Win() {
    // Set before the announcement, which carries it, and before the game reaches Finish, where
    // Game reads it to choose between the win and lose screens.
    didWin = true;
    AnnounceEnd();
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); })
        .OnComplete(Then("the win", &Map::CelebrateWin));
}

void Map::CelebrateWin() {
    if (challenger) challenger->RevealCard();
    const std::string sound = "Glad" + Voice();
    InvokeCallback(ANSWER_SOUND_DELAY, [sound] { GameServices::PlaySound(sound, 1.0f); });
    ChallengerReaction([](Challenger& c) { return c.PlayerWin(); }).OnComplete(Then("the win's end", &Map::EndWin));
}

void Map::EndWin() {
    if (GAME) GAME->SetState(Game::States::WillFinish);
    float wait = FINISH_WAIT;
    // Checked before Finish is set, because the game's Finish handler moves the stored progress
    // on.
    if (IsLastMap()) {
        GiveReward();
        wait = REWARD_WAIT;
    }
    // The callback takes nothing from the map and looks the game up again when it fires.
    InvokeCallback(wait, [] {
        if (GAME) GAME->SetState(Game::States::Finish);
    });
}

void Map::GiveReward() const {
    // The reward stand of the map's last round hands out the map's reward.
    if (auto* reward = GetComponentInChildren<Reward>(false)) {
        reward->GetReward();
        return;
    }
    engine::Log::Error("Map " + gameObject().name + ": no reward stand to hand out the map's reward");
}

void Map::Lose() {
    // On a loss the menus are hidden before the challenger reacts, while EndWin does this after
    // the celebration.
    if (GAME) GAME->SetState(Game::States::WillFinish);
    didWin = false;
    AnnounceEnd();
    GameServices::PlaySound("Glad" + Voice(), 1.0f);
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); })
        .OnComplete(Then("the loss", &Map::ReactToLoss));
}

void Map::ReactToLoss() {
    // The player learns whom the challenger was playing.
    if (challenger) challenger->RevealCard();
    ChallengerReaction([](Challenger& c) { return c.PlayerLose(); }).OnComplete(Then("the loss's end", &Map::EndLose));
}

void Map::EndLose() {
    InvokeCallback(LOSE_SOUND_DELAY, [] {
        GameServices::PlaySound("lose", 1.0f);
        if (GAME) GAME->SetState(Game::States::Finish);
    });
}

void Map::AnnounceEnd() const {
    // Without a secret card the event carries an empty name. The count of choices sent with it can
    // be -1, after a last wrong name and a declined rescue.
    const Character* secret = boardPlayer ? boardPlayer->characterAnswer.get() : nullptr;
    Announce(MatchEvent::Ended{didWin, numberOfChoices, GAME ? GAME->round : 0,
                               secret ? secret->characterName : std::string()});
}

}  // namespace Pendra
