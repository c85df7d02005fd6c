#pragma once
// The collection screen's buttons: buy a random locked normal card for coins,
// earn one with a rewarded ad, and go back to the game.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class MenuInventory : public engine::ComponentT<MenuInventory, PDBehaviour> {
public:
    engine::Ref<engine::Button> bBack;
    engine::Ref<engine::Button> bBuy;
    engine::Ref<engine::Button> bWatchAds;
    // The player's coins, beside the price.
    engine::Ref<engine::Text> tCoins;
    // Said for a while when BUY is pressed with fewer coins than the price:
    // the line with its backing, faded as a group.
    engine::Ref<engine::CanvasGroup> notEnough;

    static constexpr const char* NOT_ENOUGH_KEY = "Not enough coins";
    static constexpr float NOT_ENOUGH_TIME = 1.5f;
    static constexpr float NOT_ENOUGH_FADE = 0.4f;
    // BUY's picture while the coins fall short: it looks off, yet still
    // answers a press with the reason.
    inline static const glm::vec4 SHORT_COLOR{0.5f, 0.5f, 0.55f, 1.0f};

    void Buy() const;
    void WatchAds() const;
    // Shows the game again and hides the collection.
    void Back() const;
    // The buttons' states from the collection and the ad network.
    void UpdateIHM() const;
    bool CanAfford() const;

    void Awake() override;
    void Update() override;

private:
    void SayNotEnough() const;
};

}  // namespace Pendra
