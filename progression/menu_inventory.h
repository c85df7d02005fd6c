#pragma once
// The collection screen's buttons: buy a random locked normal card for coins,
// earn one with a rewarded ad, and go back to the game.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class MenuInventory : public engine::ComponentT<MenuInventory, PDBehaviour> {
public:
    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Button> bBuy;
    engine::Ref<engine::Button> bWatchAds;
    // The player's coins, beside the price.
    engine::Ref<engine::Text> tCoins;

    void Buy() const;
    void WatchAds() const;
    // Shows the game again and hides the collection.
    void Back() const;
    // The buttons' states from the collection and the ad network.
    void UpdateIHM() const;

    void Awake() override;
    void Update() override;
};

}  // namespace Pendra
