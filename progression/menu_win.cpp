/*
 * Runs the win screen from the offer to the next round. Display resets the reward and the choice
 * flags, then a watched ad or "No thanks" leads to Take, which turns the reward into flying coins
 * and schedules the closing panel, whose close button calls EndWin. The ad calls and waits answer
 * later, so each callback checks that the screen still exists, and `_claimed`, `_declined` and
 * `_paid` keep a late answer from paying twice. `_money` holds the pending reward until Take hands
 * it over.
 */
#include "progression/menu_win.h"

#include <algorithm>
#include <string>

#include "core/game.h"
#include "core/game_services.h"
#include "core/map.h"
#include "core/utils.h"
#include "engine/core/engine.h"
#include "progression/data_manager.h"
#include "progression/particles_controller.h"
#include "progression/pop_up.h"
#include "progression/unlock_map.h"
#include "services/ads_calls.h"
#include "services/pd_extensions.h"
#include "services/translated_text.h"

namespace Pendra {

void MenuWin::Awake() {
    PDBehaviour::Awake();
    if (tYouWin) tYouWin->text = Utils::ToUpperText(GameServices::GetString(TITLE_KEY));
    // The listeners hold a Ref and test it, so a click that comes after the screen is destroyed
    // does nothing.
    const engine::Ref<MenuWin> self(this);
    if (bClaim) bClaim->onClick.AddListener([self] {
        if (self) self->Claim();
    });
    if (bNoThanks) bNoThanks->onClick.AddListener([self] {
        if (self) self->NoThanks();
    });
    if (popUp && popUp->bClose) popUp->bClose->onClick.AddListener([self] {
        if (self) self->EndWin();
    });
}

engine::SceneObject* MenuWin::CoinGroup() const { return tCoins ? tCoins->gameObject().parent() : nullptr; }

// Undoes what the previous win left behind: PopUp shrinks the claim button and the coin group to
// zero, hides `toHide` and opens the panel, and Take leaves the flags set.
void MenuWin::Display() {
    if (toHide) toHide->SetActive(true);
    if (bClaim) bClaim->transform().SetLocalScale(glm::vec3(1.0f));
    if (engine::SceneObject* group = CoinGroup()) group->transform().SetLocalScale(glm::vec3(1.0f));
    if (popUp) popUp->gameObject().SetActive(false);
    GameServices::PlaySound(SOUND_WIN, 1.0f);

    if (bNoThanks) bNoThanks->interactable = true;
    _money = BASE_MONEY;
    _canSeeAds = true;
    _claimed = false;
    _declined = false;
    _paid = false;
    if (tCoins) tCoins->text = GameUtils::PdIntegerExtensions::ToDisplay(_money);
    if (tLives) tLives->text = GAME && GAME->map ? std::to_string(GAME->map->numberOfChoices) : "0";

    Utils::SetScreenShown(*this, "MenuWin", true);
    if (bNoThanks) {
        if (auto* label = bNoThanks->GetComponentInChildren<engine::Text>(true)) {
            // A fade still running from an earlier showing would fight the new one over the
            // label's alpha.
            engine::DOTween::Kill(label->gameObject());
            label->color.a = 0.0f;
            label->DOFade(1.0f, NO_THANKS_FADE).SetEase(engine::Ease::Linear);
        }
    }
    if (bClaim) {
        engine::SceneObject& claim = bClaim->gameObject();
        claim.SetActive(false);
        claim.SetActive(true);
        // The pulse loops without end, so the old one is stopped before another starts; otherwise
        // two would drive the same scale.
        engine::DOTween::Kill(claim);
        claim.transform()
            .DOScale(CLAIM_PULSE_SCALE, CLAIM_PULSE_TIME)
            .SetEase(engine::Ease::InOutCubic)
            .SetLoops(-1, engine::LoopType::Yoyo);
    }
    // The gauge shows the rounds won in this tournament climbing; the map's
    // final fills it, and only that opens the next map.
    if (unlockCharacter && GAME && GAME->map) unlockCharacter->ShowTournament(GAME->round + 1, GAME->map->RoundCount());
}

void MenuWin::Hide() { Utils::SetScreenShown(*this, "MenuWin", false); }

void MenuWin::Update() {
    // Set again on each update because an ad can become ready, or stop being ready, while the
    // screen is open.
    if (bClaim) bClaim->interactable = _canSeeAds && AdsCalls::IsRewardBasedVideo();
}

void MenuWin::Claim() {
    if (_claimed || _declined || _paid) return;
    const engine::Ref<MenuWin> self(this);
    AdsCalls::ShowRewarded([self](bool isReward) {
        // "No thanks" can be pressed while the ad is pending, so the flags are tested again here.
        // An ad without a reward changes nothing, and the player can still try again or decline.
        if (!isReward || !self || self->_declined || self->_paid) return;
        // Watched: the tripled reward is the player's; "No thanks" no longer
        // stands for the plain one during the wait.
        self->_claimed = true;
        if (self->bNoThanks) self->bNoThanks->interactable = false;
        if (self->bClaim) engine::DOTween::Kill(self->bClaim->gameObject(), true);
        self->_canSeeAds = false;
        self->InvokeCallback(CLAIM_WAIT, [self] {
            if (!self) return;
            // Adding twice the base triples it: 100 + 200 = 300. Take follows at once and does not
            // wait for the floating amount.
            self->AddMoney(2 * self->_money);
            self->Take();
        });
    });
}

void MenuWin::NoThanks() {
    if (_claimed || _declined || _paid) return;
    // Set before the interstitial starts, so a rewarded ad that answers later finds the choice
    // made and pays nothing.
    _declined = true;
    _canSeeAds = false;
    if (bNoThanks) bNoThanks->interactable = false;
    const engine::Ref<MenuWin> self(this);
    AdsCalls::ShowInterstitial([self] {
        if (self) self->Take();
    });
}

// The total changes at once; only the floating copy takes time. When the copy has faded it is
// destroyed and Take is called, which does nothing if the reward has already been paid.
void MenuWin::AddMoney(int value) {
    if (_money > 0 && tCoins) {
        engine::SceneObject* copy = engine::Instantiate(&tCoins->gameObject(), tCoins->gameObject().parent());
        auto* text = copy ? copy->GetComponent<engine::Text>() : nullptr;
        if (text) {
            text->text = std::to_string(value);
            const engine::Ref<MenuWin> self(this);
            const engine::Ref<engine::SceneObject> copyRef(*copy);
            engine::Transform& t = copy->transform();
            engine::Sequence sequence = engine::DOSequence();
            sequence.Append(t.DOMove(t.position() + glm::vec3(0.0f, FLOAT_RISE, 0.0f), FLOAT_TIME));
            sequence.Join(text->DOFade(0.0f, FLOAT_TIME));
            sequence.SetTarget(*copy);
            sequence.OnComplete([self, copyRef] {
                if (copyRef) engine::Destroy(copyRef.get());
                if (self) self->Take();
            });
        }
    }
    _money += value;
    if (tCoins) tCoins->text = GameUtils::PdIntegerExtensions::ToDisplay(_money);
}

int MenuWin::ParticleCount(int money) {
    if (money <= 0) return 0;
    // Widened before multiplying: an int would overflow once `money` passes about 21 million.
    const long long scaled = static_cast<long long>(money) * ParticlesController::MAX_PARTICLES;
    const long long whole = scaled / 1000;
    const long long rest = scaled % 1000;
    // Rounds to the nearest ten coins. 105 gives whole 10, rest 500, and stays at 10 because 10 is
    // even; 115 gives whole 11, rest 500, and becomes 12. 5 coins give 0.
    if (rest > 500 || (rest == 500 && whole % 2 == 1)) return static_cast<int>(whole + 1);
    return static_cast<int>(whole);
}

// Reached from the claim wait, from the interstitial's callback and from the end of the floating
// amount, so `_paid` is set before anything is handed out.
void MenuWin::Take() {
    if (_paid) return;
    _paid = true;
    const char* reason = _claimed ? "win_ad" : "win";
    if (unlockCharacter) unlockCharacter->Take();
    _canSeeAds = false;
    if (bNoThanks) bNoThanks->interactable = false;

    const int n = ParticleCount(_money);
    if (n == 0 && _money > 0) {
        // Too little for one coin: paid straight into the balance.
        if (DATAMANAGER) DATAMANAGER->AddCoins(_money, reason);
    }
    if (n > 0 && !moneyParticle) engine::Log::Error("MenuWin: no coin template; the reward is paid at once");
    if (n > 0 && moneyParticle) {
        // 105 coins make 10 particles: nine carry 10 and the last 105 - 90 = 15. The untouched
        // base of 100 makes 10 particles of 10.
        const int share = _money / n;
        // The last coin carries what the even split leaves over, so every
        // coin won reaches the balance.
        const int last = _money - share * (n - 1);
        for (int i = 0; i < n; ++i) {
            ParticlesController* coin = engine::Instantiate(moneyParticle, &gameObject());
            if (!coin) continue;
            // The amount and reason are filled in before the coin is activated, so it never starts
            // with the defaults.
            coin->value = i == n - 1 ? last : share;
            coin->reason = reason;
            coin->gameObject().SetActive(true);
        }
    } else if (n > 0 && DATAMANAGER) {
        DATAMANAGER->AddCoins(_money, reason);
    }
    // The amount now lives in the coins or the balance, so nothing is left pending here.
    _money = 0;
    const engine::Ref<MenuWin> self(this);
    // 2.5 s in all. The slowest coin needs 0.5 s to start, 0.5 to burst, 0.5 to wait and 0.5 to
    // fly, so it lands before the panel opens.
    InvokeCallback(ParticlesController::EXPLOSION_MAX_TIME + 1.0f, [self] {
        if (self) self->PopUp();
    });
}

std::string MenuWin::NextRoundKey() {
    const Game* game = GAME.get();
    if (!game || !game->map || game->map->IsLastMap()) return TOURNAMENT_WON_KEY;
    // `round` still names the round just won, as EndWin raises it only on close: after round 0 the
    // key is RoundText[1]. The floor at 0 keeps a negative value from turning into a huge index.
    const std::size_t next = static_cast<std::size_t>(std::max(game->round + 1, 0));
    return next < Map::RoundText.size() ? Map::RoundText[next] : TOURNAMENT_WON_KEY;
}

void MenuWin::ShowNextRound() const {
    if (!tNextRound) return;
    const std::string key = NextRoundKey();
    // A line with a TranslatedText gets the key and leaves the text to that component; a plain
    // line gets the translated string itself.
    if (auto* translated = tNextRound->GetComponent<GameUtils::TranslatedText>()) {
        translated->SetKey(key);
    } else {
        tNextRound->text = GameServices::GetString(key);
    }
}

void MenuWin::PopUp() {
    ShowNextRound();
    if (bClaim) {
        // The endless pulse has to stop first, or it would keep pulling the scale back while the
        // button shrinks.
        engine::DOTween::Kill(bClaim->gameObject(), true);
        bClaim->transform().DOScale(0.0f, POPUP_TIME).SetEase(engine::Ease::InBounce);
    }
    if (engine::SceneObject* group = CoinGroup()) {
        group->transform().DOScale(0.0f, POPUP_TIME).SetEase(engine::Ease::InBounce);
    }
    if (toHide) toHide->SetActive(false);
    if (popUp) {
        engine::SceneObject& panel = popUp->gameObject();
        panel.SetActive(true);
        panel.transform().SetLocalScale(glm::vec3(POPUP_START_SCALE));
        panel.transform().DOScale(1.0f, POPUP_TIME).SetEase(engine::Ease::OutBounce);
    }
}

void MenuWin::EndWin() {
    Game* game = GAME.get();
    if (!game) {
        engine::Log::Error("MenuWin: no game to move on with");
        return;
    }
    // The same test as in NextRoundKey, so the panel's line and the place the button leads to
    // agree. Without a map there is no next round to build, and the game goes home as after the
    // final.
    if (!game->map || game->map->IsLastMap()) {
        if (!game->map) engine::Log::Error("MenuWin: no map to move on from; going home");
        if (DATAMANAGER) DATAMANAGER->ResetTournamentUnlock();
        game->round = 0;
        game->SetState(Game::States::Home);
        return;
    }
    // The round is raised before the reset and the map setup, and Playing is entered only once
    // both are done.
    game->round += 1;
    game->Reset();
    game->InitMapTournament();
    game->SetState(Game::States::Playing);
}

}  // namespace Pendra
