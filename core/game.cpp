#include "core/game.h"

#include <algorithm>

#include "core/character.h"
#include "core/game_services.h"
#include "core/map.h"
#include "core/match_events.h"
#include "engine/core/engine.h"
#include "engine/core/heap.h"
#include "engine/scene3d/renderer.h"
#include "engine/ui/button.h"
#include "presentation/cam.h"
#include "progression/daily_popup.h"
#include "progression/data_manager.h"
#include "progression/gift_element.h"
#include "progression/inventory.h"
#include "progression/inventory_data_manager.h"
#include "progression/menu_home.h"
#include "progression/menu_lose.h"
#include "progression/menu_money.h"
#include "progression/menu_win.h"
#include "progression/resources_manager.h"
#include "progression/ui_keys.h"

namespace Pendra {

namespace {

// Runs `step` on the referenced component; a reference the scene left empty
// is logged and the step is skipped.
template <class T, class Step>
void With(const engine::Ref<T>& ref, const char* name, Step&& step) {
    if (T* target = ref.get()) {
        step(*target);
    } else {
        engine::Log::Error(std::string("Game: no ") + name + " in the scene; skipped");
    }
}

}  // namespace

const char* Game::StateName(States state) {
    switch (state) {
        case States::None: return "None";
        case States::Home: return "Home";
        case States::Playing: return "Playing";
        case States::WillFinish: return "WillFinish";
        case States::Finish: return "Finish";
    }
    return "None";
}

template <class E>
void Game::Announce(const E& event) const {
    MatchEvents::Announce(*this, event);
}

void Game::SetState(States value) {
    if (value == _state) return;
    const States from = _state;
    _state = value;
    engine::Trace::Emit("game_state",
                        [&] { return engine::TraceFields{{"from", StateName(from)}, {"to", StateName(value)}}; });
    switch (value) {
        case States::Home: EnterHome(); break;
        case States::Playing: EnterPlaying(); break;
        case States::WillFinish: EnterWillFinish(); break;
        case States::Finish: EnterFinish(); break;
        case States::None: break;
    }
    With(CAM, "camera", [](Cam& cam) { cam.GameStateChange(); });
}

void Game::EnterHome() {
    With(GAME, "game", [](Game& game) { game.gameObject().SetActive(true); });
    HideAllMenu();
    With(menuHome, "menuHome", [](MenuHome& menu) { menu.Display(); });
    Reset();
    DisplayKeys();
    GameServices::PlayMusic("menu", MUSIC_VOLUME);
}

void Game::EnterPlaying() {
    DisplayKeys();
    GameServices::PlayMusic("game", MUSIC_VOLUME);
    With(DATAMANAGER, "progress store", [](DataManager& data) { GameServices::OnGameStarted(data.GetLevel()); });
    HideAllMenu();
    Announce(MatchEvent::ScreenShown{true});
}

void Game::EnterWillFinish() {
    GameServices::PlayMusic("menu", MUSIC_VOLUME);
    HideAllMenu();
}

void Game::EnterFinish() {
    const bool didWin = map && map->didWin;
    if (!map) engine::Log::Error("Game: no map at the end of the match; it counts as lost");
    GameServices::OnGameFinished(didWin, 0);
    if (didWin) {
        With(DATAMANAGER, "progress store", [](DataManager& data) { data.NextLevel(); });
        With(menuWin, "menuWin", [](MenuWin& menu) { menu.Display(); });
        With(DATAMANAGER, "progress store", [](DataManager& data) { data.NextTournament(); });
    } else {
        round = 0;
        // The tournament starts over: so does its map-unlock gauge.
        With(DATAMANAGER, "progress store", [](DataManager& data) { data.StartTournament(); });
        With(menuLose, "menuLose", [](MenuLose& menu) { menu.Display(); });
    }
}

void Game::Reset() {
    With(RESOURCESMANAGER, "resource catalogue", [](ResourcesManager& catalogue) { catalogue.RandomizeCharacters(); });
    ClearTrash();
    InitMapTournament();
    With(CAM, "camera", [](Cam& cam) { cam.LookCharacter(); });
}

void Game::InitMapTournament() {
    engine::MarkResidentPeak();
    if (map) {
        // What the copies built before this one left lies freed in the heap,
        // in pieces; handed back first, the new copy settles into it instead
        // of on top of it, and a long session stays the size of its first
        // match. The first copy has nothing of the kind to hand back: a
        // trim then would only give away pages start-up is about to touch
        // again.
        engine::ReturnFreeMemory();
        engine::SceneObject& old = map->gameObject();
        // Deactivated at once, not only at the end of the frame: the old map's
        // pending steps must never run against the new match.
        old.SetActive(false);
        engine::Destroy(&old);
    }
    map.Reset();

    // A map number beyond the last map plays the last one; a stored number
    // below zero plays the first.
    ResourcesManager* catalogue = RESOURCESMANAGER.get();
    const ResourcesManager::Template mapTemplate = catalogue ? catalogue->GetMapTournament(numMap, round) : nullptr;
    if (!mapTemplate) {
        engine::Log::Error("Game: the catalogue has no tournament map to build");
        return;
    }
    // Only the round being played is copied: the map wakes no other.
    engine::SceneObject* copy =
        engine::InstantiateLeavingOut(mapTemplate.get(), &gameObject(), Map::OtherRoundsTables(*mapTemplate, round));
    // The old copy, the round's tables and the new copy are all alive now: the
    // session's highest point, once per build.
    engine::MarkResidentPeak();
    // The copy holds all it needs of the round's tables.
    catalogue->LetGoOfMapTables();
    if (!copy) {
        engine::Log::Error("Game: tournament map " + mapTemplate->name + " could not be built");
        return;
    }
    map = engine::Ref<Map>(copy->GetComponent<Map>());
    if (!map) engine::Log::Error("Game: the tournament map " + copy->name + " has no map component");
}

void Game::ReplayTournament() {
    InitMapTournament();
    Announce(MatchEvent::Replayed{});
}

void Game::UnlockCharacter(const engine::Ref<Character>& character) {
    _isSpecialChar = true;
    _wonChars.push_back(character);
}

void Game::DisplayKeys() {
    if (_isSpecialChar) return;
    _specialChar.Reset();
    if (!RESOURCESMANAGER) {
        engine::Log::Error("Game: no resource catalogue to offer a special character; skipped");
        return;
    }
    const ResourcesManager::Template special = RESOURCESMANAGER->GetRandomCharacterSpecialNotUnlock();
    if (special) _specialChar = engine::Ref<Character>(special->GetComponent<Character>());
    if (!_specialChar) return;
    const engine::SpriteRenderer* picture = _specialChar->GetComponentInChildren<engine::SpriteRenderer>(true);
    const ResourceGift gift{"bonus", picture ? picture->sprite : nullptr, "Special"};
    With(uikeys, "uikeys", [&gift](UIKeys& keys) { keys.DisplayBuyGift(gift); });
}

void Game::HideAllMenu() {
    Announce(MatchEvent::ScreenShown{false});
    With(menuHome, "menuHome", [](MenuHome& menu) { menu.Hide(); });
    With(menuWin, "menuWin", [](MenuWin& menu) { menu.Hide(); });
    With(menuLose, "menuLose", [](MenuLose& menu) { menu.Hide(); });
}

bool Game::CanHandOverSpecialChar() const {
    if (uikeys && uikeys->isOpen) return false;
    if (!_isSpecialChar) return false;
    if (dailyPopup && dailyPopup->isDisplayed) return false;
    return GAME && (GAME->state() == States::Home || GAME->state() == States::Playing);
}

void Game::Update() {
    if (CanHandOverSpecialChar()) SpecialGift();
}

void Game::SpecialGift() {
    const engine::Ref<Character> won = _wonChars.empty() ? _specialChar : _wonChars.front();
    if (!_wonChars.empty()) _wonChars.pop_front();
    // The next one waits until the player comes back from the collection.
    _isSpecialChar = !_wonChars.empty();
    // The game is hidden first, as from the home screen: the collection's
    // cards are built, or built again, only while it is.
    With(GAME, "game", [](Game& game) { game.gameObject().SetActive(false); });
    With(INVENTORY, "collection", [won](Inventory& inventory) {
        inventory.gameObject().SetActive(true);
        inventory.StartCoroutine(inventory._UnlockCharacter(won));
    });
}

void Game::ClearTrash() {
    if (!trash) {
        engine::Log::Error("Game: no trash container in the scene; skipped");
        return;
    }
    for (std::size_t i = 0; i < trash->childCount(); ++i) engine::Destroy(&trash->GetChild(i));
}

void Game::OnGiftOpened(const GiftElement& gift) {
    const std::string& key = gift.giftResource.key;
    if (key == "bonus") {
        // The character offered when the gift screen opened is won. Its card
        // is stored now, as the key spent on it is: the collection only plays
        // the show, so a game closed before that loses neither.
        if (_specialChar) InventoryDataManager().UnlockCard(_specialChar->characterName);
        _isSpecialChar = true;
        _wonChars.push_back(_specialChar);
    } else if (key == "coins-100") {
        With(DATAMANAGER, "progress store", [](DataManager& data) { data.AddCoins(100, "gift"); });
    } else if (key == "life" || key == "reload" || key == "half") {
        if (const MatchEvents* events = MatchEvents::Of(*this); events && events->IsHeard<MatchEvent::BonusWon>()) {
            events->Announce(MatchEvent::BonusWon{key});
        } else {
            engine::Log::Error("Game: no bonuses bar for the gift " + key + "; skipped");
        }
    }
}

bool Game::IsKeysScreenOpen() const { return uikeys && uikeys->isOpen; }

void Game::Awake() {
    PDBehaviour::Awake();
    round = 0;
    engine::Time().SetTargetFrameRate(TARGET_FRAME_RATE);

    engine::SetActive(uikeys, true);
    engine::SetActive(menuHome, true);
    // The match's screens wake here, before the buttons get their sounds.
    const engine::Ref<engine::Component> hud = engine::RefAs<engine::Component>(menuGame);
    engine::SetActive(hud, true);
    engine::SetActive(hud, false);
    engine::SetActive(menuWin, false);
    engine::SetActive(menuLose, false);
    engine::SetActive(menuMoney, true);
    engine::SetActive(INVENTORY, false);
    engine::SetActive(dailyPopup, false);

    // Every launch starts a tournament from its first round.
    With(DATAMANAGER, "progress store", [this](DataManager& data) {
        data.StartTournament();
        numMap = data.GetNumMap();
    });
    AddButtonSounds();
    With(uikeys, "uikeys", [self = engine::Ref<Game>(this)](UIKeys& keys) {
        keys.InitGifts([self](const GiftElement& gift) {
            if (self) self->OnGiftOpened(gift);
        });
    });
}

void Game::Start() {
    SetState(States::Home);
    With(dailyPopup, "dailyPopup", [](DailyPopup& popup) { popup.Display(); });
}

void Game::AddButtonSounds() {
    // Every button of the game's screens clicks, hidden ones included; their
    // own actions still run.
    for (engine::Button* button : gameObject().GetComponentsInChildren<engine::Button>(true)) {
        button->onClick.AddListener([] { GameServices::PlaySound(BUTTON_SOUND, 1.0f); });
    }
}

}  // namespace Pendra
