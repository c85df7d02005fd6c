#pragma once
// The entry point of the scene: the top-level state machine, the screens shown
// on each transition, the tournament map object in play, the rewards of opened
// gifts and the hand-over of a won special character to the collection.

#include <deque>
#include <string>

#include "core/difficulty.h"
#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Character;
class DailyPopup;
class GiftElement;
class Map;
class MenuGame;
class MenuHome;
class MenuLose;
class MenuMoney;
class MenuWin;
class UIKeys;

class Game : public engine::ComponentT<Game, PDBehaviour> {
public:
    enum class States { None = 0, Home = 1, Playing = 2, WillFinish = 3, Finish = 4 };
    static const char* StateName(States state);

    static constexpr int TARGET_FRAME_RATE = 30;
    static constexpr float MUSIC_VOLUME = 0.3f;
    static constexpr const char* BUTTON_SOUND = "button";

    // Scene references, wired by the scene. The match's screen (menuGame)
    // listens to the match and the game on the channel of match events; the
    // game only wakes it.
    engine::Ref<MenuHome> menuHome;
    engine::Ref<MenuGame> menuGame;
    engine::Ref<MenuWin> menuWin;
    engine::Ref<MenuLose> menuLose;
    engine::Ref<MenuMoney> menuMoney;
    engine::Ref<DailyPopup> dailyPopup;
    // Leftover objects; its children are destroyed at each reset.
    engine::Ref<engine::SceneObject> trash;
    engine::Ref<UIKeys> uikeys;

    // The tournament map object now in play.
    engine::Ref<Map> map;
    // Index of the tournament map to play.
    int numMap = 0;
    // Round within the map: 0 ("32th Final") to 5 ("Final").
    int round = 0;
    // How hard the challengers play in each round; the content's table once booted.
    DifficultyTable difficulty;

    States state() const { return _state; }
    // Runs the transition; assigning the current state changes nothing.
    void SetState(States value);

    void Reset();
    void InitMapTournament();
    void ReplayTournament();
    // Marks `character` as won; it is handed to the collection when it can be.
    void UnlockCharacter(const engine::Ref<Character>& character);
    void DisplayKeys();
    void HideAllMenu();
    void SpecialGift();
    void ClearTrash();
    // The reward of an opened gift box.
    void OnGiftOpened(const GiftElement& gift);
    // The keys and gifts screen is open: the match waits to start.
    bool IsKeysScreenOpen() const;

    // The next won character waiting for the collection, else the one offered as a gift.
    const engine::Ref<Character>& specialChar() const { return _wonChars.empty() ? _specialChar : _wonChars.front(); }
    bool isSpecialChar() const { return _isSpecialChar; }

    void Awake() override;
    void Start() override;
    void Update() override;
    bool WouldActNow() const override { return CanHandOverSpecialChar(); }

private:
    void EnterHome();
    void EnterPlaying();
    void EnterWillFinish();
    void EnterFinish();
    void AddButtonSounds();
    bool CanHandOverSpecialChar() const;
    // Tells the match's screens, on the channel of match events on this object.
    template <class E>
    void Announce(const E& event) const;

    States _state = States::None;
    engine::Ref<Character> _specialChar;
    bool _isSpecialChar = false;
    // Won characters in the order they were won: a daily character and a
    // special gift won at the same start are both delivered, one after the other.
    std::deque<engine::Ref<Character>> _wonChars;
};

}  // namespace Pendra
