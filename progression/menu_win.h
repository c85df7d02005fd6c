#pragma once
// The win screen: a coin reward the player may triple with a rewarded ad,
// the coins flying into the counter, the map-unlock gauge, and the closing
// panel that leads to the next round or, after the final, home.

#include <string>

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class ParticlesController;
class PopUp;
class UnlockMap;

class MenuWin : public engine::ComponentT<MenuWin, PDBehaviour> {
public:
    static constexpr int BASE_MONEY = 100;
    // Read by nothing: the gauge shows the tournament's won rounds instead.
    static constexpr float UNLOCK_MAX_PERCENT = 1.0f;
    static constexpr float CLAIM_WAIT = 0.5f;
    static constexpr float FLOAT_RISE = 300.0f;
    static constexpr float FLOAT_TIME = 0.4f;
    static constexpr float NO_THANKS_FADE = 1.0f;
    static constexpr float CLAIM_PULSE_SCALE = 1.06f;
    static constexpr float CLAIM_PULSE_TIME = 0.7f;
    static constexpr float POPUP_TIME = 0.5f;
    static constexpr float POPUP_START_SCALE = 0.1f;
    static constexpr const char* SOUND_WIN = "win";
    static constexpr const char* TITLE_KEY = "You win";
    // The closing panel's line after the final: no round follows.
    static constexpr const char* TOURNAMENT_WON_KEY = "Tournament won!";

    engine::Ref<ParticlesController> moneyParticle;
    engine::Ref<UnlockMap> unlockCharacter;
    engine::Ref<engine::Button> bNoThanks;
    engine::Ref<engine::Button> bClaim;
    engine::Ref<::Pendra::PopUp> popUp;
    engine::Ref<engine::Text> tLives;
    engine::Ref<engine::Text> tCoins;
    engine::Ref<engine::Text> tYouWin;
    engine::Ref<engine::SceneObject> toHide;
    // The closing panel's line naming the round the close button leads to.
    engine::Ref<engine::Text> tNextRound;

    // Resets the offer and shows the screen.
    virtual void Display();
    virtual void Hide();
    // Adds `value` to the reward, with the amount floating up from it.
    void AddMoney(int value);
    // Sends the reward flying as coins and schedules the closing panel;
    // only the first call pays.
    void Take();
    // Swaps the reward for the closing panel.
    void PopUp();
    // The translation key of what the closing panel leads to: the next
    // round's name, or the tournament won after the final.
    static std::string NextRoundKey();
    // The next round, or home after the final.
    void EndWin();

    // How many coins carry `money`, 10 coins each, halves to the even count.
    static int ParticleCount(int money);

    int money() const { return _money; }
    bool canSeeAds() const { return _canSeeAds; }

    void Awake() override;
    void Update() override;

private:
    void ShowNextRound() const;
    void Claim();
    void NoThanks();
    engine::SceneObject* CoinGroup() const;

    bool _canSeeAds = false;
    int _money = 0;
    // The player chose: the claim ad was watched, or "No thanks" was pressed.
    // From then on neither button acts again.
    bool _claimed = false;
    bool _declined = false;
    // The reward is on its way to the balance; it is paid once.
    bool _paid = false;
};

}  // namespace Pendra
