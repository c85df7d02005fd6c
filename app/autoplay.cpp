#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "core/board.h"
#include "core/challenger.h"
#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/core/log.h"
#include "engine/scene3d/camera.h"
#include "engine/scene3d/collider.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "interface/menu_game.h"
#include "interface/my_card.h"
#include "interface/ui_questions.h"
#include "interface/ui_questions_button.h"
#include "interface/ui_rescue.h"
#include "presentation/cam.h"
#include "presentation/controller.h"
#include "presentation/trap.h"
#include "progression/daily_popup.h"
#include "progression/gift_element.h"
#include "progression/menu_home.h"
#include "progression/menu_lose.h"
#include "progression/menu_win.h"
#include "progression/pop_up.h"
#include "progression/ui_keys.h"
#include "services/local_ad_network.h"
#include "services/pd_manager.h"
#include "services/setting_manager.h"

namespace app {

namespace {

// A button that is growing into view is not pressed before it has most of its size.
constexpr float kShownScale = 0.9f;
// The bot's own generator never shares a seed with the game's.
constexpr std::uint32_t kBotSeedSalt = 0x9e3779b9u;
// Sums of frame lengths land a hair short of a wait's length; it still counts.
constexpr double kWaitSlack = 1e-6;

bool Shows(const engine::SceneObject* object) { return object && object->activeInHierarchy(); }

bool Shows(const engine::Ref<engine::SceneObject>& object) { return Shows(object.get()); }

template <class T>
bool Shows(const engine::Ref<T>& component) {
    return component && component->attached() && component->gameObject().activeInHierarchy();
}

// A trace line that says the game moved on: anything but the bot's own
// input, the sounds and the analytics, and the other tables' matches, which
// play on by themselves.
bool MovesTheGameOn(const nlohmann::ordered_json& line) {
    static const std::set<std::string> kAmbient{"input", "sound", "music", "haptic", "analytics"};
    const std::string ev = line.value("ev", "");
    if (kAmbient.count(ev)) return false;
    return !(ev == "drop" && line.value("board", "").rfind("table", 0) == 0);
}

// Whether a UI element has grown into view: its scale within its screen. A
// screen's root canvas is itself scaled to fit the window (by a half in a
// 540 x 960 window), which says nothing about how far the element has grown.
bool FullSize(const engine::SceneObject& object) {
    const engine::Canvas* canvas = engine::Canvas::RootCanvasOf(object);
    const engine::SceneObject* screen = canvas ? &canvas->gameObject() : nullptr;
    glm::vec3 scale(1.0f);
    for (const engine::SceneObject* o = &object; o && o != screen; o = o->parent()) scale *= o->transform().localScale();
    return std::abs(scale.x) >= kShownScale && std::abs(scale.y) >= kShownScale;
}

// The top-level canvas of an overlay built by a service (the ad, the consent screen).
engine::SceneObject* Root(engine::World& world, const std::string& name) {
    for (engine::SceneObject* root : world.SceneRoots()) {
        if (root && root->name == name) return root;
    }
    return nullptr;
}

const engine::ui::Button* ButtonNamed(engine::SceneObject* root, const std::string& name) {
    engine::SceneObject* object = root ? root->FindDescendant(name) : nullptr;
    return object ? object->GetComponent<engine::ui::Button>() : nullptr;
}

// The character a picture shows: the standing or dealt card whose portrait it is.
Pendra::Character* CharacterShownBy(const engine::ui::Image& picture, Pendra::Board& board) {
    if (!picture.sprite) return nullptr;
    for (Pendra::Trap* trap : board.gameObject().GetComponentsInChildren<Pendra::Trap>(true)) {
        Pendra::Character* character = trap->character.get();
        if (!character) continue;
        const auto* portrait = character->gameObject().GetComponentInChildren<engine::SpriteRenderer>(true);
        if (portrait && portrait->sprite &&
            (portrait->sprite == picture.sprite || portrait->sprite->name == picture.sprite->name)) {
            return character;
        }
    }
    return nullptr;
}

}  // namespace

Autoplay::Autoplay(engine::World& world, AutoplaySettings settings, std::unique_ptr<PadOutput> pad)
    : _world(world), _settings(settings), _random(settings.seed ^ kBotSeedSalt) {
    if (settings.bot == BotKind::Monkey) _hand = std::make_unique<MonkeyHand>(settings.seed);
    if (settings.input != InputKind::Pointer) _focusHand = std::make_unique<FocusHand>(settings.input, std::move(pad));
    _world.trace().SetObserver([this](const nlohmann::ordered_json& line) {
        _report.Observe(line);
        if (MovesTheGameOn(line)) _lastProgress = _world.clock().unscaledTimeExact();
    });
}

Autoplay::~Autoplay() { _world.trace().SetObserver({}); }

bool Autoplay::Finished() const {
    return !_failure.empty() || _report.finishedMatches() >= _settings.matches;
}

void Autoplay::BeforeFrame(engine::InputFrame& input) {
    if (Finished()) return;
    if (_focusHand) _focusHand->BeforeFrame();
    const double now = _world.clock().unscaledTimeExact();
    // Presses that move nothing (a button left up with nothing behind it) are a stall too.
    if (now - _lastProgress > _settings.patienceSeconds) {
        _failure = "autoplay: the game moved on no further for " +
                   std::to_string(static_cast<int>(_settings.patienceSeconds)) + " game seconds after " +
                   std::to_string(_report.finishedMatches()) + " matches, the last press on " +
                   (_lastAim.empty() ? std::string("nothing") : _lastAim);
        return;
    }
    // The game time since the bot last looked: its waits count the frames it looks at.
    const double frame = now - _lastLook;
    _lastLook = now;
    _lookSoon = false;
    if (_fingerDown) {
        input.pointers.push_back(engine::PointerEvent{FINGER, engine::PointerPhase::Up, *_fingerDown});
        _fingerDown.reset();
        _cooldown = AFTER_TAP_SECONDS;
        return;
    }
    if (_hand && _hand->BeforeFrame(_world, input)) return;
    if (_cooldown > kWaitSlack) {
        _cooldown -= frame;
        // The wait is over: the next frame looks again, as soon as fixed frames would.
        _lookSoon = _cooldown <= kWaitSlack;
        return;
    }
    const std::optional<Tap> tap = Decide();
    if (!tap) {
        _candidate.clear();
        _settled = 0.0;
        if (now - _lastPress > _settings.patienceSeconds) {
            _failure = "autoplay: nothing to press for " + std::to_string(static_cast<int>(_settings.patienceSeconds)) +
                       " game seconds after " + std::to_string(_report.finishedMatches()) + " matches, waiting for " +
                       _waiting;
        }
        return;
    }
    const std::string key = tap->what + "@" + std::to_string(std::lround(tap->point.x)) + "," +
                            std::to_string(std::lround(tap->point.y));
    if (key != _candidate) {
        _candidate = key;
        _settled = 0.0;
        return;
    }
    _settled += frame;
    if (_settled + kWaitSlack < SETTLE_SECONDS) return;
    if (_focusHand) {
        // The walk of the focus to the target takes a key a frame; the press ends it.
        if (!_focusHand->Reach(_world, tap->target, key, tap->point, input)) return;
        _cooldown = AFTER_TAP_SECONDS;
    } else {
        input.pointers.push_back(engine::PointerEvent{FINGER, engine::PointerPhase::Down, tap->point});
        _fingerDown = tap->point;
    }
    if (_hand) TracePress(*tap);
    _candidate.clear();
    _settled = 0.0;
    ++_presses;
    _lastPress = now;
    _lastAim = tap->what;
}

double Autoplay::QuietSeconds() const {
    constexpr double kNever = std::numeric_limits<double>::infinity();
    if (Finished()) return kNever;
    // Keys and pads walk the focus a frame at a time, like the monkey's hands.
    if (_fingerDown || _hand || _focusHand || _lookSoon) return 0.0;
    if (_cooldown > kWaitSlack) return _cooldown;
    if (!_candidate.empty()) return std::max(SETTLE_SECONDS - _settled, 0.0);
    // Giving up is a moment too.
    const double now = _world.clock().unscaledTimeExact();
    const double patience = std::min(_lastProgress, _lastPress) + _settings.patienceSeconds;
    return std::max(patience - now, 0.0) + engine::World::FIXED_STEP;
}

std::optional<Autoplay::Tap> Autoplay::Decide() {
    _waiting = "a screen to press on";
    // What lies on top is handled first: a press elsewhere would not get through.
    if (auto tap = Overlays()) return tap;
    if (auto* ads = FindAds(); ads && ads->IsShowing()) return std::nullopt;
    Pendra::Game* game = FindGame();
    if (!game) return std::nullopt;
    if (!game->gameObject().activeInHierarchy()) return Collection();
    if (auto tap = GiftScreen(*game)) return tap;
    if (game->uikeys && game->uikeys->isOpen) return std::nullopt;
    if (auto tap = Menus(*game)) return tap;
    return Match(*game);
}

std::optional<Autoplay::Tap> Autoplay::Overlays() {
    if (Pendra::GameUtils::LocalAdNetwork* ads = FindAds(); ads && ads->IsShowing()) {
        // Watched to its end either way: a rewarded ad is only taken or
        // declined before it starts, where the game offers it.
        _waiting = "the ad's countdown and its close button";
        if (ads->CountdownLeft() > 0.0f || !ads->CanClose()) return std::nullopt;
        return Press(ButtonNamed(Root(_world, "LocalAdOverlay"), "Close"), "ad close");
    }
    if (engine::SceneObject* consent = Root(_world, "ConsentScreen"); Shows(consent)) {
        return Press(ButtonNamed(consent, "Close"), "consent close");
    }
    return StrayScreens();
}

std::optional<Autoplay::Tap> Autoplay::StrayScreens() {
    if (engine::SceneObject* debugger = Root(_world, "MediationDebugger"); Shows(debugger)) {
        _waiting = "the ad debugger's close button";
        return Press(ButtonNamed(debugger, "Close"), "debugger close");
    }
    const Pendra::GameUtils::PDManager* facade = Pendra::GameUtils::PDManager::Get();
    if (const Pendra::GameUtils::SettingManager* settings = facade ? facade->settingManager.get() : nullptr;
        settings && settings->isShown()) {
        _waiting = "the settings panel's close button";
        return Press(settings->bClose.get(), "settings close");
    }
    return std::nullopt;
}

std::optional<Autoplay::Tap> Autoplay::Collection() {
    // The collection hides the game while it shows (a won character is handed
    // to it): go back to the game with its back button.
    _waiting = "the collection's back button";
    for (engine::SceneObject* root : _world.SceneRoots()) {
        if (!Shows(root)) continue;
        engine::SceneObject* back = root->FindDescendant("BBack");
        if (!Shows(back)) continue;
        if (auto tap = Press(back->GetComponent<engine::ui::Button>(), "collection back")) return tap;
    }
    return std::nullopt;
}

bool Autoplay::Choose(const std::string& offer) {
    if (offer != _offer) {
        _offer = offer;
        _offerChoice = std::bernoulli_distribution(0.5)(_random);
    }
    return _offerChoice;
}

std::optional<Autoplay::Tap> Autoplay::GiftScreen(Pendra::Game& game) {
    Pendra::UIKeys* keys = game.uikeys.get();
    if (!keys || !keys->isOpen || !Shows(keys->uiBuyGift)) return std::nullopt;
    if (keys->GetKeys() > 0) {
        for (Pendra::GiftElement* box : keys->GetGifts()) {
            if (!box || box->opened() || !box->gameObject().activeInHierarchy()) continue;
            const auto* button = box->gameObject().GetComponentInChildren<engine::ui::Button>(true);
            if (auto tap = Press(button, "gift " + box->gameObject().name)) return tap;
        }
        return std::nullopt;
    }
    // No key left: more keys for an ad, or leave.
    const std::string offer = "gift ad " + std::to_string(_report.giftScreens());
    if (Choose(offer)) {
        if (auto tap = Press(keys->uiBuyGifSeeAds.get(), "gift see ads")) return tap;
    }
    return Press(keys->uiBuyGiftNoThanks.get(), "gift no thanks");
}

std::optional<Autoplay::Tap> Autoplay::Menus(Pendra::Game& game) {
    if (Pendra::DailyPopup* daily = game.dailyPopup.get(); daily && daily->isDisplayed && Shows(game.dailyPopup)) {
        return Press(daily->bThanks.get(), "daily thanks");
    }
    if (Pendra::MenuGame* menu = game.menuGame.get(); menu && Shows(menu->rescue)) {
        Pendra::UIRescue& rescue = *menu->rescue;
        const std::string offer = "rescue " + std::to_string(_report.rescuesOffered());
        return Press(Choose(offer) ? rescue.bYes.get() : rescue.bNoThanks.get(), "rescue");
    }
    if (Pendra::MenuWin* win = game.menuWin.get(); win && Shows(game.menuWin)) {
        if (win->popUp && Shows(win->popUp)) return Press(win->popUp->bClose.get(), "win next");
        const std::string offer = "claim " + std::to_string(_report.finishedMatches());
        if (win->canSeeAds() && Choose(offer)) {
            if (auto tap = Press(win->bClaim.get(), "win claim")) return tap;
        }
        if (auto tap = Press(win->bNoThanks.get(), "win no thanks")) return tap;
        return Press(win->bClaim.get(), "win claim");
    }
    if (Pendra::MenuLose* lose = game.menuLose.get(); lose && Shows(game.menuLose)) {
        return Press(lose->bRetry.get(), "lose retry");
    }
    if (Pendra::MenuHome* home = game.menuHome.get();
        home && Shows(game.menuHome) && game.state() == Pendra::Game::States::Home) {
        return Press(home->bPlay.get(), "home play");
    }
    return std::nullopt;
}

std::optional<Autoplay::Tap> Autoplay::Match(Pendra::Game& game) {
    if (game.state() != Pendra::Game::States::Playing || !game.map || !Shows(game.menuGame)) return std::nullopt;
    if (auto tap = AnswerChallenger(game)) return tap;
    return PlayerTurn(game);
}

std::optional<Autoplay::Tap> Autoplay::AnswerChallenger(Pendra::Game& game) {
    Pendra::MenuGame& menu = *game.menuGame;
    Pendra::UIQuestions* panel = menu.uiQuestion.get();
    Pendra::Challenger* challenger = game.map->challenger.get();
    // The yes and no buttons grow into view when an answer is awaited and shrink away after it.
    if (!panel || !challenger || !Shows(panel->answerPlayerYes) || !panel->answerPlayerYes->IsInteractable() ||
        !FullSize(panel->answerPlayerYes->gameObject())) {
        return std::nullopt;
    }
    _waiting = "the player's own card to answer the challenger from";
    // The player's own card, read off its picture.
    Pendra::MyCard* card = menu.myCard.get();
    Pendra::Board* board = challenger->boardChallenger.get();
    Pendra::Character* mine = card && card->iMyCard && board ? CharacterShownBy(*card->iMyCard, *board) : nullptr;
    if (!mine) return std::nullopt;
    _waiting = "the yes and no buttons to be pressable";
    bool truth = false;
    if (challenger->askName) {
        const Pendra::Character* named = challenger->namedCharacter.get();
        truth = named && named->characterName == mine->characterName;
    } else {
        truth = mine->IsAttributeByName(challenger->questions.name);
    }
    return Press(truth ? panel->answerPlayerYes.get() : panel->answerPlayerNo.get(), truth ? "answer yes" : "answer no");
}

namespace {

// The challenger's side of the race, as the table shows it.
RaceView RaceOf(const Pendra::Game& game) {
    RaceView race;
    const Pendra::Map* map = game.map.get();
    const Pendra::Challenger* challenger = map ? map->challenger.get() : nullptr;
    if (!challenger || !challenger->boardChallenger) return race;
    race.challengerStanding = static_cast<int>(challenger->boardChallenger->GetCharacters().size());
    const auto& range = Pendra::Challenger::GetDifficultyTournament().Row(game.round);
    race.low = range[0];
    race.high = range[1];
    return race;
}

}  // namespace

std::optional<Autoplay::Tap> Autoplay::PlayerTurn(Pendra::Game& game) {
    Pendra::Map& map = *game.map;
    if (map.state() != Pendra::Map::States::Answering || !map.boardPlayer) {
        _move.reset();
        return std::nullopt;
    }
    Pendra::UIQuestions* panel = game.menuGame->uiQuestion.get();
    if (!panel) return std::nullopt;
    const std::vector<engine::Ref<Pendra::Character>> standing = map.boardPlayer->GetCharacters();
    std::vector<Pendra::UIQuestionsButton*> offered;
    if (Shows(panel->questions) && !map.QuestionWhoIsIt()) {
        for (Pendra::UIQuestionsButton* button : panel->GetUIQuestionsButton()) {
            if (button && button->gameObject().activeInHierarchy() && !button->attribute().name.empty()) {
                offered.push_back(button);
            }
        }
    }
    if (!_move) {
        MoveView view;
        view.race = RaceOf(game);
        for (const auto* button : offered) view.questions.push_back(button->attribute().name);
        for (const auto& character : standing) {
            std::vector<bool> answers;
            for (const std::string& question : view.questions) answers.push_back(character->IsAttributeByName(question));
            view.answers.push_back(std::move(answers));
        }
        _move = ChooseMove(_settings.bot, view, _random);
        if (!_move) return std::nullopt;
        _moveCard = _move->kind == Move::Kind::Guess
                        ? standing[static_cast<std::size_t>(_move->index)]->characterName
                        : std::string();
    }
    _waiting = _move->kind == Move::Kind::Ask ? "the chosen question's button" : "the card " + _moveCard + " to be tappable";
    if (_move->kind == Move::Kind::Ask) {
        if (_move->index >= static_cast<int>(offered.size())) {
            _move.reset();
            return std::nullopt;
        }
        const Pendra::UIQuestionsButton& button = *offered[static_cast<std::size_t>(_move->index)];
        return Press(button.button(), "ask " + button.attribute().name);
    }
    for (const auto& character : standing) {
        if (character->characterName != _moveCard) continue;
        if (auto tap = TapCard(game, *character)) return tap;
    }
    // The card drawn cannot be reached: any standing card is as good a guess.
    for (const auto& character : standing) {
        if (auto tap = TapCard(game, *character)) {
            _moveCard = character->characterName;
            return tap;
        }
    }
    return std::nullopt;
}

std::optional<Autoplay::Tap> Autoplay::Press(const engine::ui::Button* button, const std::string& what) const {
    if (!button || !button->attached()) return std::nullopt;
    const engine::SceneObject& object = button->gameObject();
    if (!object.activeInHierarchy() || !button->IsInteractable() || !FullSize(object)) return std::nullopt;
    const auto* rect = button->GetComponent<engine::RectTransform>();
    if (!rect && button->targetGraphic) rect = button->targetGraphic->rectTransform();
    if (!rect) return std::nullopt;
    const glm::vec2 point = rect->ScreenCenter();
    // Only a press the button itself would get: nothing lies over it.
    engine::ui::Graphic* top = engine::EventSystem::RaycastTop(_world, point);
    if (!top || engine::EventSystem::ButtonFor(*top) != button) return std::nullopt;
    return Tap{what, point, button};
}

std::optional<Autoplay::Tap> Autoplay::TapCard(Pendra::Game& game, Pendra::Character& card) const {
    (void)game;
    Pendra::Trap* trap = card.trap.get();
    const Pendra::Cam* cam = Pendra::PDBehaviour::CAM.get();
    const engine::Camera* eye = cam ? cam->camera() : nullptr;
    if (!trap || !eye) return std::nullopt;
    // Points over the card's trap, its middle first: a finger goes where the
    // card shows, beside a panel that may cover part of it.
    std::vector<glm::vec3> aims;
    constexpr float kSpread[] = {0.0f, -0.35f, 0.35f, -0.7f, 0.7f};
    for (const engine::BoxCollider* box : trap->gameObject().GetComponentsInChildren<engine::BoxCollider>()) {
        const engine::Transform& frame = box->gameObject().transform();
        for (const float fy : kSpread) {
            for (const float fx : kSpread) {
                for (const float fz : {0.0f, -0.45f, 0.45f}) {
                    aims.push_back(frame.TransformPoint(box->center + glm::vec3(fx, fy, fz) * box->size * 0.5f));
                }
            }
        }
    }
    aims.push_back(card.gameObject().transform().position());
    aims.push_back(trap->gameObject().transform().position());
    const glm::vec2 screen(static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    for (const glm::vec3& aim : aims) {
        const glm::vec3 point = eye->WorldToScreenPoint(aim);
        const glm::vec2 p(point.x, point.y);
        if (point.z <= 0.0f || p.x < 0.0f || p.y < 0.0f || p.x >= screen.x || p.y >= screen.y) continue;
        // The press must reach the board, not a panel, and land on this card.
        if (engine::EventSystem::IsPointerOverUI(_world, p)) continue;
        if (Pendra::Controller::CharacterUnder(p) != &card) continue;
        return Tap{"card " + card.characterName, p, &card};
    }
    return std::nullopt;
}

void Autoplay::TracePress(const Tap& tap) {
    _world.trace().Write("input",
                         nlohmann::ordered_json{{"hand", "sensible"},
                                                {"action", "tap"},
                                                {"aim", tap.what},
                                                {"x", TracePixel(tap.point.x)},
                                                {"y", TracePixel(tap.point.y)}},
                         _world.clock().timeExact(), _world.clock().frameCount() + 1);
}

Pendra::Game* Autoplay::FindGame() {
    if (!_game) {
        if (Pendra::Game* game = _world.FindObjectOfType<Pendra::Game>(true)) _game = engine::Ref<Pendra::Game>(*game);
    }
    return _game.get();
}

Pendra::GameUtils::LocalAdNetwork* Autoplay::FindAds() {
    if (!_ads) {
        if (auto* ads = _world.FindObjectOfType<Pendra::GameUtils::LocalAdNetwork>(true)) {
            _ads = engine::Ref<Pendra::GameUtils::LocalAdNetwork>(*ads);
        }
    }
    return _ads.get();
}

}  // namespace app
