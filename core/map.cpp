#include "core/map.h"

#include <algorithm>

#include "core/board.h"
#include "core/challenger.h"
#include "core/character.h"
#include "core/game.h"
#include "core/game_services.h"
#include "engine/core/engine.h"
#include "engine/scene3d/camera.h"
#include "presentation/cam.h"
#include "presentation/trap.h"
#include "progression/resources_manager.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "progression/ui_keys.h"
#include "interface/ui_questions.h"
#include "interface/ui_rescue.h"
#include "progression/reward.h"

namespace Pendra {

namespace {

constexpr float PITCH_MIN = 0.8f;
constexpr float PITCH_MAX = 1.2f;
// One question in eight, the challenger thinks aloud first.
constexpr int THOUGHT_ODDS = 8;
constexpr int CONFIRM_VARIANTS = 4;
constexpr int DISAGREE_VARIANTS = 5;
constexpr float SHAKE_TIME = 0.3f;
constexpr float SHAKE_STRENGTH = 0.3f;
constexpr int SHAKE_VIBRATO = 20;
constexpr float SHAKE_RANDOMNESS = 90.0f;

// The map's set-up runs while its copy is still waking, before the objects
// below it count as active: an object that is on by itself is woken here at
// once, so its tables and traps can be dealt.
void WakeNow(engine::SceneObject& object) {
    if (!object.activeSelf() || object.activeInHierarchy()) return;
    object.SetActive(false);
    object.SetActive(true);
}

float Pitch() { return engine::Random::Range(PITCH_MIN, PITCH_MAX); }

// A camera move to chain on; without a camera rig the chain goes on at once.
template <class Move>
engine::Tween CamTween(const engine::SceneObject& owner, Move&& move) {
    if (Cam* cam = PDBehaviour::CAM.get()) return move(*cam);
    engine::Log::Error("Map " + owner.name + ": no camera rig; the match goes on without its camera move");
    return engine::Tween::Empty(0.0f).SetTarget(owner);
}


// The match's calls into the in-game interface: the HUD, the question panel,
// the player's card and the rescue offer. A panel the scene left out is
// logged and its step skipped, so the match itself goes on.
struct MatchPanels {
    static MenuGame* Hud() {
        MenuGame* hud = PDBehaviour::GAME ? PDBehaviour::GAME->menuGame.get() : nullptr;
        if (!hud) engine::Log::Error("Map: no game HUD in the scene");
        return hud;
    }

    static UIQuestions* Questions() {
        MenuGame* hud = Hud();
        UIQuestions* panel = hud ? hud->uiQuestion.get() : nullptr;
        if (hud && !panel) engine::Log::Error("Map: no question panel in the scene");
        return panel;
    }

    static MyCard* Card() {
        MenuGame* hud = Hud();
        MyCard* card = hud ? hud->myCard.get() : nullptr;
        if (hud && !card) engine::Log::Error("Map: no player's card in the scene");
        return card;
    }

    static void MapStateUpdate(Map::States state) {
        if (MenuGame* hud = Hud()) hud->MapStateUpdate(state);
    }
    static void ShowMessage(const std::string& text, float duration) {
        if (MenuGame* hud = Hud()) hud->ShowMessage(text, nullptr, duration);
    }
    static void WrongAnswer() {
        if (MenuGame* hud = Hud()) hud->WrongAnswer();
    }
    static void SetQuestions(const std::vector<int>& offers) {
        if (UIQuestions* panel = Questions()) panel->SetQuestions(offers);
    }
    static void SetQuestionsPlayer(const std::string& name) {
        if (UIQuestions* panel = Questions()) panel->SetQuestionsPlayer(name);
    }
    static void DisplayAnswer() {
        if (UIQuestions* panel = Questions()) panel->DisplayAnswer();
    }
    static void HideAnswer() {
        if (UIQuestions* panel = Questions()) panel->HideAnswer();
    }
    static void DisplayMyCard() {
        if (MyCard* card = Card()) card->Display();
    }
    static void HideMyCard() {
        if (MyCard* card = Card()) card->Hide();
    }

    // The rescue offer; without a rescue panel the offer counts as declined.
    static void ShowRescue(std::function<void(bool)> callback) {
        MenuGame* hud = Hud();
        if (UIRescue* rescue = hud ? hud->rescue.get() : nullptr) {
            rescue->Show(std::move(callback));
            return;
        }
        engine::Log::Error("Map: no rescue panel; the offer counts as declined");
        callback(false);
    }

    // The reward stand of the map's last round hands out the map's reward.
    static void GetReward(const engine::SceneObject& map) {
        if (auto* reward = map.GetComponentInChildren<Reward>(false)) {
            reward->GetReward();
            return;
        }
        engine::Log::Error("Map " + map.name + ": no reward stand to hand out the map's reward");
    }
};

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

std::function<void()> Map::InExchange(const char* step, std::function<void()> next) {
    const engine::Ref<Map> self(this);
    const int scheduled = _exchange;
    return [self, scheduled, step, next = std::move(next)] {
        if (!self) return;
        if (self->_exchange != scheduled) {
            engine::Log::Info(std::string("Map: ") + step + " of exchange " + std::to_string(scheduled) +
                              " came during exchange " + std::to_string(self->_exchange) + "; dropped");
            return;
        }
        next();
    };
}

bool Map::Covered() { return GameServices::IsFullScreenAdShowing(); }

bool Map::IsPlayersMove() const { return _state == States::Answering && !Covered(); }

bool Map::IsStandingOnPlayerBoard(const Character& character) const {
    if (!boardPlayer || character.isDying) return false;
    const std::vector<engine::Ref<Character>> standing = boardPlayer->GetCharacters();
    return std::any_of(standing.begin(), standing.end(),
                       [&](const engine::Ref<Character>& c) { return c.get() == &character; });
}

// ---- set-up ----

void Map::Awake() {
    PDBehaviour::Awake();
    RemoveEditingCamera();
    ShowSpectators();
    FindRound();
    // Without a table there is no match to deal.
    if (LoadBoards()) ResetMap();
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
        figurants->GetChild(i).SetActive(engine::Random::value() < share);
    }
}

std::string Map::TablesName(int round) const { return TABLES_PREFIX + std::to_string(round); }

void Map::FindRound() {
    const int round = GAME ? GAME->round : 0;
    engine::SceneObject* found = gameObject().FindDescendant(TablesName(round));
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
    const engine::Ref<Table> playerTable = GetPlayerTable();
    if (!playerTable) {
        engine::Log::Error("Map " + gameObject().name + ": no table for the player's match");
        return false;
    }
    playerTable->isPlayerTable = true;
    for (const engine::Ref<Table>& table : tables) {
        if (table) table->Reset();
    }
    challenger = playerTable->challenger1;
    boardPlayer = playerTable->playerBoard;
    if (challenger) {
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
        if (traps < 2) {
            engine::Log::Error("Map " + gameObject().name + ": the " + what + " has " + std::to_string(traps) +
                               " traps; a board needs at least two");
        }
    }
}

std::vector<engine::Ref<Table>> Map::GetTables() const {
    const engine::SceneObject* source = _round.get();
    if (!source) source = gameObject().FindDescendant(TABLES_PREFIX);
    if (!source) source = &gameObject();
    std::vector<engine::Ref<Table>> tables;
    for (Table* table : source->GetComponentsInChildren<Table>(false)) tables.emplace_back(*table);
    return tables;
}

engine::Ref<Table> Map::GetPlayerTable() {
    if (_playerTable) return _playerTable;
    const std::vector<engine::Ref<Table>> tables = GetTables();
    if (!tables.empty()) _playerTable = tables.back();
    return _playerTable;
}

bool Map::IsLastMap() const {
    const int round = GAME ? GAME->round : 0;
    return gameObject().FindDescendant(TablesName(round + 1)) == nullptr;
}

int Map::RoundCount() const {
    int rounds = 1;
    while (gameObject().FindDescendant(TablesName(rounds)) != nullptr) ++rounds;
    return rounds;
}

// ---- states ----

void Map::SetState(States value) {
    if (value == _state) return;
    const States from = _state;
    _state = value;
    engine::Trace::Emit("map_state",
                        [&] { return engine::TraceFields{{"from", StateName(from)}, {"to", StateName(value)}}; });
    switch (value) {
        case States::End: EnterEnd(); break;
        case States::Answering: EnterAnswering(); break;
        case States::None:
        case States::Starting:
        case States::Showing: break;
    }
    MatchPanels::MapStateUpdate(_state);
}

void Map::EnterEnd() {
    if (_willWin) {
        Win();
        return;
    }
    if (numberOfChoices < 0 || (challenger && challenger->isWin)) {
        const engine::Ref<Map> self(this);
        MatchPanels::ShowRescue([self](bool rescued) {
            if (!self) return;
            if (rescued && GAME) {
                GAME->ReplayTournament();
            } else {
                self->Lose();
            }
        });
        return;
    }
    const engine::Ref<Map> self(this);
    InvokeCallback(NEXT_TURN_DELAY, InExchange("the next turn", [self] { self->SetState(States::Answering); }));
}

void Map::EnterAnswering() {
    // Whatever the last exchange still had pending is over now.
    BeginExchange();
    isShowingOneCharacter = false;
    _awaitingAnswer = false;
    CamTween(gameObject(), [](Cam& cam) { return cam.LookBoard(); });
    ResetQuestion();
}

void Map::ResetQuestion() {
    if (!boardPlayer) return;
    const std::vector<int> offers = boardPlayer->GetRandomQuestions();
    engine::Trace::Emit("offers", [&] {
        nlohmann::ordered_json names = nlohmann::ordered_json::array();
        const Character* secret = boardPlayer->characterAnswer.get();
        const auto* list = secret ? secret->BuiltAttributes() : nullptr;
        for (const int index : offers) {
            if (list && index >= 0 && static_cast<std::size_t>(index) < list->size()) {
                names.push_back((*list)[static_cast<std::size_t>(index)].name);
            }
        }
        return engine::TraceFields{{"questions", names}};
    });
    MatchPanels::SetQuestions(offers);
}

bool Map::QuestionWhoIsIt() const {
    return numberOfChoices == 0 || !boardPlayer || boardPlayer->GetCharacters().size() < 3;
}

bool Map::CanStart() const {
    if (!GAME || GAME->state() != Game::States::Playing || _state != States::None || Covered()) return false;
    return !(GAME->uikeys && GAME->uikeys->isOpen);
}

void Map::Update() {
    if (CanStart()) StartMatch();
}

void Map::StartMatch() {
    SetState(States::Starting);
    const int round = std::clamp(GAME ? GAME->round : 0, 0, static_cast<int>(RoundText.size()) - 1);
    const std::string& roundName = RoundText[static_cast<std::size_t>(round)];
    engine::Trace::Emit("round", [&] {
        return engine::TraceFields{{"map", gameObject().name}, {"round", round}, {"name", roundName}};
    });
    MatchPanels::ShowMessage(GameServices::GetString(roundName), ROUND_MESSAGE_TIME);
    const engine::Ref<Map> self(this);
    CamTween(gameObject(), [](Cam& cam) { return cam.Tournament(); }).OnComplete([self] {
        if (!self) return;
        if (self->challenger) self->challenger->ActivateAnimation();
        self->PlayTablesAround();
        self->InvokeCallback(START_DELAY, [self] {
            if (self) self->SetState(States::Answering);
        });
    });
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

std::string Map::Voice() const { return !challenger || challenger->isMan ? "Man" : "Woman"; }

void Map::ValidateQuestion(const std::string& nameAttribute) {
    if (!IsPlayersMove() || !boardPlayer || !boardPlayer->characterAnswer) return;
    if (QuestionWhoIsIt()) {
        engine::Log::Info("Map: " + nameAttribute + " cannot be asked; only a card can be named now");
        return;
    }
    BeginExchange();
    SetState(States::Showing);
    const bool a = boardPlayer->characterAnswer->IsAttributeByName(nameAttribute);
    engine::Trace::Emit("ask", [&] {
        return engine::TraceFields{{"side", "player"}, {"question", nameAttribute}, {"answer", a}};
    });
    MaybeThink();
    const engine::Ref<Map> self(this);
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); })
        .OnComplete(InExchange("the challenger's answer", [self, nameAttribute, a] {
            self->PlayerQuestionAnswered(nameAttribute, a);
        }));
}

void Map::PlayerQuestionAnswered(const std::string& nameAttribute, bool answer) {
    const int variant = engine::Random::Range(1, (answer ? CONFIRM_VARIANTS : DISAGREE_VARIANTS) + 1);
    const std::string sound = std::string(answer ? "Confirm" : "Disagree") + Voice() + std::to_string(variant);
    const float pitch = Pitch();
    InvokeCallback(ANSWER_SOUND_DELAY, [sound, pitch] { GameServices::PlaySound(sound, 1.0f, pitch); });

    const engine::Ref<Map> self(this);
    auto drop = InExchange("the player's drop", [self, nameAttribute] {
        if (!self->boardPlayer) return;
        self->numberOfChoices -= 1;
        self->boardPlayer->LoseCharacters(
            self->_willWin,
            [nameAttribute](const Character& c) { return const_cast<Character&>(c).IsDeath(nameAttribute); },
            self->InExchange("the player's drop end", [self] { self->PlayerDropDone(); }), false);
    });
    const engine::Tween reaction =
        challenger ? challenger->PlayAnswer(answer) : engine::Tween::Empty(0.0f).SetTarget(gameObject());
    engine::Tween(reaction).OnComplete(InExchange("the look back at the board", [self, drop] {
        CamTween(self->gameObject(), [](Cam& cam) { return cam.LookBoard(); }).OnComplete(drop);
    }));
}

void Map::PlayerDropDone() {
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
    MatchPanels::SetQuestionsPlayer(character.characterName);
    _willWin = &character == boardPlayer->characterAnswer.get();
    engine::Trace::Emit("guess", [&] {
        return engine::TraceFields{{"side", "player"}, {"character", character.characterName}, {"correct", _willWin}};
    });
    const engine::Ref<Map> self(this);
    const engine::Ref<Character> named(character);
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); })
        .OnComplete(InExchange("the named card's answer", [self, named] { self->CharacterNamed(named); }));
}

void Map::CharacterNamed(const engine::Ref<Character>& character) {
    numberOfChoices -= 1;
    if (!boardPlayer) return;
    const engine::Ref<Map> self(this);
    auto next = InExchange("the player's drop end", [self] { self->PlayerDropDone(); });
    const Character* named = character.get();
    if (_willWin && boardPlayer->GetCharacters().size() <= 1) {
        // The secret stands alone: nothing is left to fall.
        boardPlayer->LoseCharacters(
            _willWin, [named](const Character& c) { return &c != named; }, next, true);
        return;
    }
    const bool willWin = _willWin;
    auto drop = InExchange("the player's drop", [self, character, willWin, next] {
        if (!self->boardPlayer) return;
        const Character* chosen = character.get();
        self->boardPlayer->LoseCharacters(
            willWin,
            [chosen, willWin](const Character& c) { return willWin ? &c != chosen : &c == chosen; }, next, false);
    });
    const engine::Tween reaction =
        challenger ? challenger->PlayAnswer(_willWin) : engine::Tween::Empty(0.0f).SetTarget(gameObject());
    engine::Tween(reaction).OnComplete(InExchange("the look back at the board", [self, drop] {
        CamTween(self->gameObject(), [](Cam& cam) { return cam.LookBoard(); }).OnComplete(drop);
    }));
}

// ---- the challenger's turn ----

void Map::ChallengerTurn() {
    isChallengerTurn = true;
    MaybeThink();
    const engine::Ref<Map> self(this);
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); })
        .OnComplete(InExchange("the challenger's turn", [self] {
            if (!self->challenger) {
                engine::Log::Error("Map " + self->gameObject().name + ": no challenger to take its turn");
                return;
            }
            self->challenger->StartTurn(self->InExchange("the challenger's question", [self] { self->ChallengerAsked(); }));
        }));
}

void Map::ChallengerAsked() {
    MatchPanels::DisplayMyCard();
    _awaitingAnswer = true;
    InvokeCallback(ANSWER_BUTTONS_DELAY, InExchange("the answer buttons", [] { MatchPanels::DisplayAnswer(); }));
}

bool Map::IsALie(bool answer) const {
    if (!challenger) return false;
    if (challenger->askName) return answer != challenger->isWin;
    return answer != challenger->questions.isGood;
}

bool Map::PickAnswer(bool isYes) {
    if (!_awaitingAnswer || Covered()) return false;
    const bool lie = IsALie(isYes);
    engine::Trace::Emit("answer", [&] { return engine::TraceFields{{"answer", isYes}, {"accepted", !lie}}; });
    if (lie) {
        MatchPanels::WrongAnswer();
        if (CAM) CAM->Shake(SHAKE_TIME, SHAKE_STRENGTH, SHAKE_VIBRATO, SHAKE_RANDOMNESS);
        return false;
    }
    _awaitingAnswer = false;
    const engine::Ref<Map> self(this);
    InvokeCallback(AFTER_ANSWER_DELAY,
                   InExchange("the accepted answer", [self, isYes] { self->AnswerAccepted(isYes); }));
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
    SetState(States::Answering);
    return true;
}

bool Map::UseLife() {
    if (!IsPlayersMove()) return false;
    const bool whoIsIt = QuestionWhoIsIt();
    numberOfChoices += 1;
    // With no choice left the panel only offered a name; the new choice
    // brings the questions back.
    if (whoIsIt && !QuestionWhoIsIt()) MatchPanels::MapStateUpdate(_state);
    return true;
}

bool Map::UseHalf() {
    if (!IsPlayersMove() || !boardPlayer) return false;
    // The drop is an exchange of its own, with no move in it: nothing of the
    // match acts until the cards are down and the player's move comes back.
    BeginExchange();
    SetState(States::Showing);
    const int n = static_cast<int>(boardPlayer->GetCharacters().size());
    const engine::Ref<Map> self(this);
    boardPlayer->RemoveCharacters(n / 2, InExchange("the half drop end", [self] { self->SetState(States::End); }),
                                  1);
    return true;
}

bool Map::UseReload() {
    if (!IsPlayersMove()) return false;
    ResetQuestion();
    return true;
}

void Map::AnswerAccepted(bool isYes) {
    MatchPanels::HideMyCard();
    const engine::Ref<Map> self(this);
    auto then = InExchange("the nod", [self] {
        const bool man = !self->challenger || self->challenger->isMan;
        GameServices::PlaySound(man ? "ConfirmMan3" : "ConfirmWoman1", 1.0f, Pitch());
        MatchPanels::HideAnswer();
        self->InvokeCallback(CHALLENGER_DROP_DELAY, self->InExchange("the challenger's drop", [self] {
            if (self->challenger) self->challenger->PlayTurn();
            self->ChallengerAnswered();
        }));
    });
    if (Cam* cam = CAM.get()) {
        cam->SayYes(isYes, then);
    } else {
        engine::Log::Error("Map " + gameObject().name + ": no camera rig to nod or shake");
        then();
    }
}

void Map::ChallengerAnswered() {
    Board* board = challenger ? challenger->boardChallenger.get() : nullptr;
    if (!board) {
        engine::Log::Error("Map " + gameObject().name + ": no challenger's board to drop from");
        ChallengerDropDone();
        return;
    }
    const engine::Ref<Map> self(this);
    auto then = InExchange("the challenger's drop end", [self] { self->ChallengerDropDone(); });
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
        board->LoseCharacters(
            _willWin, [named](const Character& c) { return named && &c == named.get(); }, then, false);
        return;
    }
    const std::string question = challenger->questions.name;
    board->LoseCharacters(
        _willWin, [question](const Character& c) { return const_cast<Character&>(c).IsDeath(question); }, then,
        false);
}

void Map::ChallengerDropDone() {
    const engine::Ref<Map> self(this);
    InvokeCallback(AFTER_DROP_DELAY, InExchange("the end of the challenger's turn", [self] {
        if (self->challenger && self->challenger->isWin) {
            self->isChallengerTurn = false;
            self->SetState(States::End);
            return;
        }
        CamTween(self->gameObject(), [](Cam& cam) { return cam.LookBoard(); })
            .OnComplete(self->InExchange("the end of the exchange", [self] {
                self->SetState(States::End);
                self->isChallengerTurn = false;
            }));
    }));
}

// ---- the end ----

void Map::Win() {
    if (boardPlayer && boardPlayer->characterAnswer) {
        MatchPanels::SetQuestionsPlayer(boardPlayer->characterAnswer->characterName);
    }
    didWin = true;
    TraceEnd();
    const engine::Ref<Map> self(this);
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); }).OnComplete([self] {
        if (!self) return;
        const std::string sound = "Glad" + self->Voice();
        self->InvokeCallback(ANSWER_SOUND_DELAY, [sound] { GameServices::PlaySound(sound, 1.0f); });
        const engine::Tween reaction = self->challenger ? self->challenger->PlayerWin()
                                                        : engine::Tween::Empty(0.0f).SetTarget(self->gameObject());
        engine::Tween(reaction).OnComplete([self] {
            if (!self) return;
            if (GAME) GAME->SetState(Game::States::WillFinish);
            float wait = FINISH_WAIT;
            if (self->IsLastMap()) {
                MatchPanels::GetReward(self->gameObject());
                wait = REWARD_WAIT;
            }
            self->InvokeCallback(wait, [] {
                if (GAME) GAME->SetState(Game::States::Finish);
            });
        });
    });
}

void Map::Lose() {
    if (GAME) GAME->SetState(Game::States::WillFinish);
    didWin = false;
    TraceEnd();
    GameServices::PlaySound("Glad" + Voice(), 1.0f);
    const engine::Ref<Map> self(this);
    CamTween(gameObject(), [](Cam& cam) { return cam.LookCharacter(); }).OnComplete([self] {
        if (!self) return;
        const engine::Tween reaction = self->challenger ? self->challenger->PlayerLose()
                                                        : engine::Tween::Empty(0.0f).SetTarget(self->gameObject());
        engine::Tween(reaction).OnComplete([self] {
            if (!self) return;
            self->InvokeCallback(LOSE_SOUND_DELAY, [] {
                GameServices::PlaySound("lose", 1.0f);
                if (GAME) GAME->SetState(Game::States::Finish);
            });
        });
    });
}

void Map::TraceEnd() const {
    engine::Trace::Emit("match_end", [&] {
        return engine::TraceFields{{"won", didWin}, {"choices", numberOfChoices}, {"round", GAME ? GAME->round : 0}};
    });
}

}  // namespace Pendra
