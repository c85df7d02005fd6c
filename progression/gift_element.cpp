#include "progression/gift_element.h"

#include "core/game_services.h"

namespace Pendra {

void GiftElement::Awake() {
    PDBehaviour::Awake();
    SetActive(gift, true);
    SetActive(content, false);
    _animator = engine::Ref<engine::Animator>(GetComponentInChildren<engine::Animator>(true));
    ShowEffects(false, false);
}

void GiftElement::Wrap(const ResourceGift& present, bool isSpecial) {
    giftResource = present;
    // The name is an English text key, shown in the player's language.
    if (number) number->text = GameServices::GetString(present.name);
    SetActive(gift, true);
    SetActive(content, false);
    _opened = false;
    ShowEffects(false, false);
    _special = isSpecial;
    if (image) image->sprite = present.sprite;
    if (iSpecial) iSpecial->sprite = present.sprite;
    SetActive(image, !isSpecial);
    SetActive(goSpecial, isSpecial);
}

void GiftElement::Unwrap() {
    _opened = true;
    if (_animator) _animator->Play(OPEN_STATE);
    InvokeCallback(OPEN_TIME, [this] {
        SetActive(gift, false);
        SetActive(content, true);
        ShowEffects(!_special, _special);
    });
}

void GiftElement::OnDisable() {
    // A box closed halfway through its fade must come back wrapped and whole.
    if (gift) gift->color.a = 1.0f;
}

void GiftElement::ShowEffects(bool ordinary, bool specialOne) const {
    SetActive(diamondFeatureWraper, ordinary);
    SetActive(specialFeatureWraper, specialOne);
}

}  // namespace Pendra
