/*
 * Carries a key from pick-up to spent gift. AddKey runs one flight, FlyKeyToIndicator starts the
 * second and writes the count to the key store, and DisplayBuyGift reads that count to decide
 * whether to open. A tap then goes through OnGiftPressed, which unwraps the box, passes it to the
 * handler and spends a key, until NoKeyLeft either offers an ad or schedules the close. InitGifts
 * has to run before the screen opens, because ResetGifts only wraps boxes that already stand under
 * the container. Update redraws the indicators from the store, so the methods that change the
 * count do not touch them.
 */
#include "progression/ui_keys.h"

#include <algorithm>

#include "core/game_services.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene3d/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "presentation/cam.h"
#include "progression/gift_element.h"
#include "services/ads_calls.h"

namespace Pendra {

void UIKeys::Awake() {
    PDBehaviour::Awake();
    // A store set beforehand wins, then one on the same object; a new one is added last, so the
    // count has a place to live in a scene that configures none.
    if (!keyDataManger) {
        UIKeysDataManager* store = GetComponent<UIKeysDataManager>();
        if (!store) store = &gameObject().AddComponent<UIKeysDataManager>();
        keyDataManger = engine::Ref<UIKeysDataManager>(store);
    }
    // The template stays hidden while its copies are switched on one by one in InitGifts.
    SetActive(pfGift, false);
    SetActive(uiBuyGift, false);
    // The callbacks capture a Ref and test it instead of using this, since a click, tween or delay
    // can fire after the panel is gone.
    const engine::Ref<UIKeys> self(this);
    if (uiBuyGifSeeAds) uiBuyGifSeeAds->onClick.AddListener([self] {
        if (self) self->SeeAds();
    });
    if (uiBuyGiftNoThanks) uiBuyGiftNoThanks->onClick.AddListener([self] {
        if (self) self->Hide();
    });
}

// Without a store the count reads 0, which keeps the gift screen closed and makes taps on boxes do
// nothing.
int UIKeys::GetKeys() const { return keyDataManger ? keyDataManger->GetKeys() : 0; }

// Equality is enough because the store clamps to MAX_KEY: a fourth key found still reads as 3.
bool UIKeys::IsShowUIKey() const { return GetKeys() == UIKeysDataManager::MAX_KEY; }

void UIKeys::CollectKey() {
    if (keyDataManger) {
        keyDataManger->AddKey();
    } else {
        engine::Log::Error("UIKeys: no key store; the key is lost");
    }
}

// A missing key object or camera takes the short way, with sound and count at once. Otherwise the
// count waits until the first flight has ended.
void UIKeys::AddKey(const engine::Ref<engine::SceneObject>& key) {
    if (!key) {
        GameServices::PlaySound(SOUND_KEY_TAKE, 1.0f);
        CollectKey();
        return;
    }
    const Cam* cam = CAM.get();
    const engine::SceneObject* camera = cam ? cam->pdCamera.get() : nullptr;
    if (!camera) {
        // Without a camera there is nowhere to fly: the key still counts.
        engine::Log::Error("UIKeys: no game camera for the key's flight; the key is counted at once");
        GameServices::PlaySound(SOUND_KEY_TAKE, 1.0f);
        CollectKey();
        return;
    }
    engine::SceneObject& rig = cam->gameObject();
    engine::SceneObject& flying = *key;
    // Under the rig, both flights use local targets, so the key keeps its course on screen while
    // the rig moves.
    flying.transform().SetParent(&rig.transform(), true);
    // A tween still running on the key would write the same transform as the flight started below.
    engine::DOTween::Kill(flying);
    const engine::Transform& view = camera->transform();
    // For a camera at the origin looking level along +z this gives (0, 3, 8). The point is in
    // world space, hence the conversion to the rig's space for DOLocalMove.
    const glm::vec3 front = view.position() + view.forward() * KEY_FRONT_DISTANCE + view.up() * KEY_FRONT_HEIGHT;
    const engine::Ref<UIKeys> self(this);
    const engine::Ref<engine::SceneObject> keyRef(flying);
    flying.transform()
        .DOLocalMove(rig.transform().InverseTransformPoint(front), KEY_FLIGHT_TIME)
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, keyRef] {
            if (self && keyRef) self->FlyKeyToIndicator(*keyRef);
        });
}

void UIKeys::FlyKeyToIndicator(engine::SceneObject& key) {
    const Cam* cam = CAM.get();
    const engine::Camera* camera = cam ? cam->camera() : nullptr;
    // Falling back to the key's own position lets it shrink on the spot when there is nothing to
    // aim at; it is still counted.
    glm::vec3 target = key.transform().localPosition();
    if (cam && camera && uiInGameKeys) {
        const auto* rect = uiInGameKeys->GetComponent<engine::RectTransform>();
        const glm::vec2 screen = rect ? rect->ScreenCenter() : glm::vec2(0.0f);
        // The indicator is a flat screen position, so a depth of 2 in front of the camera turns it
        // into a point the key can fly to.
        const glm::vec3 world = camera->ScreenToWorldPoint(glm::vec3(screen, KEY_INDICATOR_DEPTH));
        target = cam->gameObject().transform().InverseTransformPoint(world);
    } else {
        engine::Log::Error("UIKeys: no key indicator or camera to aim the key at");
    }
    GameServices::PlaySound(SOUND_KEY_TAKE, 1.0f);
    // Both tweens wait 0.5 seconds. The move ends at 1.5 and the shrink at 1.7, so destroying the
    // key hangs on the shrink, the later of the two.
    key.transform().DOLocalMove(target, KEY_FLIGHT_TIME).SetDelay(KEY_FLIGHT_DELAY).SetEase(engine::Ease::Linear);
    const engine::Ref<engine::SceneObject> keyRef(key);
    key.transform().DOScale(0.0f, KEY_SHRINK_TIME).SetDelay(KEY_FLIGHT_DELAY).OnComplete([keyRef] {
        // The key has vanished into the indicator; nothing is left to show.
        if (keyRef) engine::Destroy(keyRef.get());
    });
    // Counted as the key leaves for the indicator, not when it arrives.
    CollectKey();
}

// The handler is replaced on every call but the boxes are built once, so a later call can change
// the receiver without doubling the boxes.
void UIKeys::InitGifts(GiftHandler handler) {
    _giftHandler = std::move(handler);
    if (_giftsBuilt) return;
    if (!pfGift || !uiBuyGiftGift) {
        engine::Log::Error("UIKeys: no gift template or gift container; the gift screen has no boxes");
        return;
    }
    // Set after the check above, so a call that came before the template or container was assigned
    // can be repeated.
    _giftsBuilt = true;
    const engine::Ref<UIKeys> self(this);
    for (int i = 0; i < GIFT_COUNT; ++i) {
        engine::SceneObject* box = engine::Instantiate(pfGift, uiBuyGiftGift.get());
        if (!box) continue;
        box->SetActive(true);
        GiftElement* element = box->GetComponent<GiftElement>();
        if (!element) {
            engine::Log::Error("UIKeys: the gift template has no gift box component");
            continue;
        }
        element->uiKeys = self;
        engine::Button* button = box->GetComponentInChildren<engine::Button>(true);
        if (!button) {
            engine::Log::Error("UIKeys: the gift template has no button");
            continue;
        }
        const engine::Ref<GiftElement> elementRef(element);
        button->onClick.AddListener([self, elementRef] {
            if (self && elementRef) self->OnGiftPressed(*elementRef);
        });
    }
}

// The offer is kept even when too few keys stop the screen from opening.
void UIKeys::DisplayBuyGift(const std::optional<ResourceGift>& special) {
    _offeredGift = special;
    if (!IsShowUIKey()) return;
    isOpen = true;
    SetActive(uiBuyGift, true);
    engine::Trace::Emit("screen", [] { return engine::TraceFields{{"name", "UIBuyGift"}, {"shown", true}}; });
    ResetGifts(special);
    // Runs after ResetGifts because it looks for unopened boxes. Finding one, it shows the ad
    // button, which the next lines hide again; its delayed callback does nothing while keys
    // remain. With no boxes at all it schedules Hide, so an empty screen closes by itself.
    NoKeyLeft();
    SetActive(uiBuyGifSeeAds, false);
    SetActive(uiBuyGiftNoThanks, false);
    const engine::Ref<engine::SceneObject> background = uiBuyGiftKeysBackground;
    InvokeCallback(KEYS_BACKGROUND_DELAY, [background] { SetActive(background, true); });
}

// The list is built afresh from the children, and the raw pointers hold only as long as those
// children do, so use it at once and do not store it.
std::vector<GiftElement*> UIKeys::GetGifts() const {
    std::vector<GiftElement*> boxes;
    if (!uiBuyGiftGift) return boxes;
    for (std::size_t i = 0; i < uiBuyGiftGift->childCount(); ++i) {
        if (GiftElement* box = uiBuyGiftGift->GetChild(i).GetComponent<GiftElement>()) boxes.push_back(box);
    }
    return boxes;
}

void UIKeys::ResetGifts(const std::optional<ResourceGift>& special) {
    const std::vector<GiftElement*> boxes = GetGifts();
    if (boxes.empty()) return;
    for (GiftElement* box : boxes) {
        // With no ordinary gifts configured there is no index to draw, so the box gets a blank
        // gift.
        if (gifts.empty()) {
            box->Wrap(ResourceGift{}, false);
            continue;
        }
        box->Wrap(gifts[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(gifts.size())))], false);
    }
    // Wrapping a second time replaces the ordinary gift in one random box: of nine boxes, eight
    // keep theirs. Ordinary gifts are drawn independently and may repeat.
    GiftElement& chosen = *boxes[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(boxes.size())))];
    const ResourceGift& present = special ? *special : specialGift;
    chosen.Wrap(present, true);
    if (uiSpecialGift) uiSpecialGift->sprite = present.sprite;
}

// The box is unwrapped before NoKeyLeft looks for unopened ones, or the last box would still count
// as waiting. Three keys go 3, 2, 1, 0 and leave six of nine boxes, so an ad is offered; after two
// rewarded ads the ninth box empties the screen and it closes.
void UIKeys::OnGiftPressed(GiftElement& gift) {
    if (GetKeys() <= 0 || gift.opened()) return;
    GameServices::PlaySound(SOUND_GIFT_OPEN, 1.0f);
    gift.Unwrap();
    // The handler runs before the key is spent, so GetKeys called from it still includes this key.
    OpenGift(gift);
    if (keyDataManger) keyDataManger->AddKeys(-1);
    if (GetKeys() == 0) NoKeyLeft();
}

void UIKeys::OpenGift(const GiftElement& gift) const {
    if (!_giftHandler) {
        engine::Log::Error("UIKeys: a gift was opened before anyone receives gifts");
        return;
    }
    _giftHandler(gift);
}

// Inactive boxes do not count, and an empty container gives false, which leads NoKeyLeft to close
// the screen.
bool UIKeys::StayingGift() const {
    const std::vector<GiftElement*> boxes = GetGifts();
    return std::any_of(boxes.begin(), boxes.end(), [](const GiftElement* box) {
        return box->gameObject().activeSelf() && !box->opened();
    });
}

void UIKeys::NoKeyLeft() {
    SetActive(uiBuyGiftKeysBackground, false);
    if (StayingGift()) {
        SetActive(uiBuyGifSeeAds, true);
        const engine::Ref<UIKeys> self(this);
        // The count is read again after the delay: an ad rewarded within those two seconds brings
        // keys back, and the button then stays hidden.
        InvokeCallback(NO_THANKS_DELAY, [self] {
            if (self && self->GetKeys() == 0) SetActive(self->uiBuyGiftNoThanks, true);
        });
    } else {
        SetActive(uiBuyGifSeeAds, false);
        const engine::Ref<UIKeys> self(this);
        InvokeCallback(CLOSE_DELAY, [self] {
            if (self) self->Hide();
        });
    }
}

// Nothing changes until the ad reports back. Without a reward the buttons stay as they are, so the
// player can try again or leave; with one, the boxes already opened remain open.
void UIKeys::SeeAds() {
    const engine::Ref<UIKeys> self(this);
    AdsCalls::ShowRewarded([self](bool isReward) {
        if (!isReward || !self) return;
        SetActive(self->uiBuyGiftKeysBackground, true);
        SetActive(self->uiBuyGifSeeAds, false);
        SetActive(self->uiBuyGiftNoThanks, false);
        if (self->keyDataManger) self->keyDataManger->AddKeys(AD_KEYS);
    });
}

// Both the button and the delayed close can end up here, so the closing trace is sent just for a
// call that finds the screen open.
void UIKeys::Hide() {
    const bool wasOpen = isOpen;
    isOpen = false;
    SetActive(uiBuyGift, false);
    if (wasOpen) {
        engine::Trace::Emit("screen", [] { return engine::TraceFields{{"name", "UIBuyGift"}, {"shown", false}}; });
    }
}

void UIKeys::ShowLitKeys(const engine::Ref<engine::SceneObject>& indicator) const {
    if (!indicator) return;
    const int keys = keyDataManger ? keyDataManger->GetKeysShown() : 0;
    // Limited by the children present and by MAX_KEY. With two keys, slots 0 and 1 light their
    // first child and slot 2 turns its own off; the slot objects themselves are left alone.
    const std::size_t slots = std::min<std::size_t>(indicator->childCount(), UIKeysDataManager::MAX_KEY);
    for (std::size_t i = 0; i < slots; ++i) {
        engine::SceneObject& slot = indicator->GetChild(i);
        if (slot.childCount() > 0) slot.GetChild(0).SetActive(static_cast<int>(i) < keys);
    }
}

bool UIKeys::InGameKeysCovered() const {
    if (uiBuyGift && uiBuyGift->activeSelf()) return true;
    return std::any_of(indicatorCoveredBy.begin(), indicatorCoveredBy.end(),
                       [](const engine::Ref<engine::SceneObject>& screen) {
                           return screen && screen->activeInHierarchy();
                       });
}

// Compares the same states that Update writes, so a change to one has to be made in the other. The
// exact test on alpha works because Update sets it to exactly 0 or 1.
bool UIKeys::WouldActNow() const {
    // The lit keys only show; the ad button and the in-game keys' place are read.
    if (uiBuyGifSeeAds && uiBuyGifSeeAds->interactable != AdsCalls::IsRewardBasedVideo()) return true;
    if (!uiInGameKeys) return false;
    const bool covered = InGameKeysCovered();
    if (auto* group = uiInGameKeys->GetComponent<engine::CanvasGroup>()) return group->alpha != (covered ? 0.0f : 1.0f);
    return uiInGameKeys->activeSelf() == covered;
}

void UIKeys::Update() {
    if (uiBuyGifSeeAds) uiBuyGifSeeAds->interactable = AdsCalls::IsRewardBasedVideo();
    if (uiInGameKeys) {
        // Faded rather than deactivated where the scene gives it a group:
        // giving way then changes nothing of the scene's shape.
        const bool covered = InGameKeysCovered();
        if (auto* group = uiInGameKeys->GetComponent<engine::CanvasGroup>()) {
            group->alpha = covered ? 0.0f : 1.0f;
        } else {
            uiInGameKeys->SetActive(!covered);
        }
    }
    ShowLitKeys(uiInGameKeys);
    if (uiBuyGift && uiBuyGift->activeSelf()) ShowLitKeys(uiBuyGiftKeys);
}

}  // namespace Pendra
