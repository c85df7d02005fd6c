/*
 * Runs the collection screen's buy, ad and back buttons. Update sets their state each frame from
 * the shared collection and the coin balance, and the click handlers check the conditions again
 * before acting. Buying and watching an ad both end in UnlockRandom, and a running unlock show
 * blocks all three buttons. Back returns to the game and then frees the grid.
 */
#include "progression/menu_inventory.h"

#include "core/game.h"
#include "core/game_services.h"
#include "engine/core/engine.h"
#include "progression/data_manager.h"
#include "progression/inventory.h"
#include "services/ads_calls.h"

namespace Pendra {

void MenuInventory::Awake() {
    PDBehaviour::Awake();
    const engine::Ref<MenuInventory> self(this);
    // A missing button is logged and skipped, and the others are still wired. Each button found
    // gets two listeners, one for the sound and one for its action.
    auto wire = [&self](const engine::Ref<engine::Button>& button, void (MenuInventory::*action)() const) {
        if (!button) {
            engine::Log::Error("Collection: a button of the collection screen is missing; it does nothing");
            return;
        }
        // The collection lies outside the game's object, whose buttons click by themselves.
        button->onClick.AddListener([] { GameServices::PlaySound(Game::BUTTON_SOUND, 1.0f); });
        // Captures by value, because the parameters of this lambda are gone by the time of a
        // click.
        button->onClick.AddListener([self, action] {
            if (self) ((*self).*action)();
        });
    };
    wire(bBuy, &MenuInventory::Buy);
    wire(bWatchAds, &MenuInventory::WatchAds);
    wire(bBack, &MenuInventory::Back);
}

void MenuInventory::Update() { UpdateIHM(); }

void MenuInventory::UpdateIHM() const {
    // False during an unlock show as well as when no locked normal card is left.
    const bool canUnlock = INVENTORY && INVENTORY->CanUnlockCard();
    if (bBuy) bBuy->interactable = canUnlock;
    if (bWatchAds) bWatchAds->interactable = canUnlock && AdsCalls::IsRewardBasedVideo();
    if (bBack) bBack->interactable = !(INVENTORY && INVENTORY->isAnimate);
    if (tCoins && DATAMANAGER) tCoins->text = std::to_string(DATAMANAGER->GetCoins());
    if (bBuy) {
        if (auto* picture = bBuy->GetComponent<engine::ui::Image>()) {
            // The button is tinted but stays clickable when only coins are short, so that a click
            // can reach SayNotEnough. With 299 coins against a price of 300 it is tinted; with 300
            // it is white.
            picture->color = canUnlock && !CanAfford() ? SHORT_COLOR : glm::vec4(1.0f);
        }
    }
}

bool MenuInventory::CanAfford() const { return DATAMANAGER && DATAMANAGER->GetCoins() >= Inventory::SKIN_PRICE; }

void MenuInventory::SayNotEnough() const {
    if (!notEnough) return;
    engine::SceneObject& line = notEnough->gameObject();
    // A fade left from an earlier click is ended first, or it could hide the line in the middle of
    // this showing.
    engine::DOTween::Kill(line);
    line.SetActive(true);
    notEnough->alpha = 1.0f;
    const engine::Ref<engine::SceneObject> shown(line);
    notEnough->DOFade(0.0f, NOT_ENOUGH_FADE).SetDelay(NOT_ENOUGH_TIME).OnComplete([shown] {
        if (shown) shown->SetActive(false);
    });
}

void MenuInventory::Buy() const {
    if (!INVENTORY || !DATAMANAGER) {
        engine::Log::Error("Collection: no collection or progress store to buy a card with");
        return;
    }
    // The price is only taken when a card can be given for it.
    if (!INVENTORY->CanUnlockCard()) return;
    if (!CanAfford()) {
        SayNotEnough();
        return;
    }
    // Spending is a negative reward: 450 coins become 150. The check above has already established
    // that a locked normal card exists, so UnlockRandom finds one.
    DATAMANAGER->AddCoins(-Inventory::SKIN_PRICE, "buy");
    INVENTORY->UnlockRandom();
}

void MenuInventory::WatchAds() const {
    if (!INVENTORY || !INVENTORY->CanUnlockCard()) return;
    AdsCalls::ShowRewarded([](bool rewarded) {
        // Checked again because the collection may have changed between the click and the end of
        // the ad.
        if (!rewarded || !INVENTORY || !INVENTORY->CanUnlockCard()) return;
        INVENTORY->UnlockRandom();
    });
}

void MenuInventory::Back() const {
    // Leaving during a show would hide the collection halfway through it.
    if (INVENTORY && INVENTORY->isAnimate) return;
    if (GAME) {
        GAME->gameObject().SetActive(true);
    } else {
        engine::Log::Error("Collection: no game to go back to");
    }
    if (!INVENTORY) return;
    // Must come before LetGoOfGrid, which does nothing while the collection is still active.
    INVENTORY->gameObject().SetActive(false);
    // Its cards are built again when it next comes up; hidden, they would
    // only hold memory through every match played until then.
    INVENTORY->LetGoOfGrid();
}

}  // namespace Pendra
