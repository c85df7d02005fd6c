#pragma once
// The keys and gifts panel: keys found under traps fly to the key indicator;
// with three keys the gift screen opens on nine wrapped boxes, one of them
// special, and each box opened spends a key.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "progression/resource_gift.h"
#include "progression/ui_keys_data_manager.h"

namespace Pendra {

class GiftElement;

class UIKeys : public engine::ComponentT<UIKeys, PDBehaviour> {
public:
    using GiftHandler = std::function<void(const GiftElement&)>;

    static constexpr const char* SOUND_KEY_TAKE = "uikey-keyTake";
    static constexpr const char* SOUND_GIFT_OPEN = "uikey-giftOpen";
    static constexpr int GIFT_COUNT = 9;
    // The key's two flights: to the front of the camera, then to the indicator.
    static constexpr float KEY_FLIGHT_TIME = 1.0f;
    static constexpr float KEY_FLIGHT_DELAY = 0.5f;
    static constexpr float KEY_SHRINK_TIME = 1.2f;
    static constexpr float KEY_FRONT_DISTANCE = 8.0f;
    static constexpr float KEY_FRONT_HEIGHT = 3.0f;
    static constexpr float KEY_INDICATOR_DEPTH = 2.0f;
    static constexpr float KEYS_BACKGROUND_DELAY = 0.5f;
    static constexpr float NO_THANKS_DELAY = 2.0f;
    static constexpr float CLOSE_DELAY = 3.0f;
    static constexpr int AD_KEYS = 3;

    // The special gift used when the game offers none.
    ResourceGift specialGift;
    // The ordinary gifts, drawn at random for each box.
    std::vector<ResourceGift> gifts;
    engine::Ref<UIKeysDataManager> keyDataManger;
    // The key indicator of the game screens: one child per slot, whose first
    // child is the lit key.
    engine::Ref<engine::SceneObject> uiInGameKeys;
    engine::Ref<engine::ui::Image> uiSpecialGift;
    engine::Ref<engine::SceneObject> uiBuyGift;
    engine::Ref<engine::SceneObject> uiBuyGiftKeysBackground;
    engine::Ref<engine::SceneObject> uiBuyGiftKeys;
    engine::Ref<engine::SceneObject> uiBuyGiftGift;
    engine::Ref<engine::SceneObject> pfGift;
    engine::Ref<engine::Button> uiBuyGifSeeAds;
    engine::Ref<engine::Button> uiBuyGiftNoThanks;
    // Screens drawn under the key indicator that it gives way to while they
    // are up (the rescue offer): their titles sit where the keys do.
    std::vector<engine::Ref<engine::SceneObject>> indicatorCoveredBy;

    // The gift screen is open: a won character waits until it closes. Written
    // only by the panel itself.
    bool isOpen = false;

    // Collects one key; `key` is the key object on the fallen trap, or none.
    void AddKey(const engine::Ref<engine::SceneObject>& key);
    // Builds the nine boxes once; `handler` receives every box opened.
    virtual void InitGifts(GiftHandler handler);
    // Opens the gift screen when the player holds MAX_KEY keys; `special`
    // goes into one box (the configured special gift when none).
    virtual void DisplayBuyGift(const std::optional<ResourceGift>& special);
    bool IsShowUIKey() const;
    // Closes the gift screen; unspent keys stay stored.
    void Hide();
    // The boxes under uiBuyGiftGift, inactive ones included, in child order.
    std::vector<GiftElement*> GetGifts() const;
    // Hands an opened box's gift to the game.
    void OpenGift(const GiftElement& gift) const;
    // The tap on a box: spends a key and opens it.
    void OnGiftPressed(GiftElement& gift);
    // The ad button: three keys after a watched ad.
    void SeeAds();

    int GetKeys() const;
    // The special gift last offered by the game, shown or not.
    const std::optional<ResourceGift>& offeredGift() const { return _offeredGift; }

    void Awake() override;
    void Update() override;
    bool WouldActNow() const override;

private:
    void ResetGifts(const std::optional<ResourceGift>& special);
    void NoKeyLeft();
    bool StayingGift() const;
    void FlyKeyToIndicator(engine::SceneObject& key);
    void CollectKey();
    void ShowLitKeys(const engine::Ref<engine::SceneObject>& indicator) const;
    // The top-right indicator hides under the gift screen, whose own
    // indicator counts the keys there, and under the screens that cover it.
    bool InGameKeysCovered() const;

    GiftHandler _giftHandler;
    std::optional<ResourceGift> _offeredGift;
    bool _giftsBuilt = false;
};

}  // namespace Pendra
