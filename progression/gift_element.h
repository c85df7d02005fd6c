#pragma once
// One gift box of the gift screen: wrapped, it shows its name; opened, its
// picture and the opening effect of an ordinary or the special gift.

#include "core/pd_behaviour.h"
#include "engine/anim/animator.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"
#include "progression/resource_gift.h"

namespace Pendra {

class UIKeys;

class GiftElement : public engine::ComponentT<GiftElement, PDBehaviour> {
public:
    static constexpr const char* OPEN_STATE = "gift-open";
    // The wrapping comes off this long after the box starts opening.
    static constexpr float OPEN_TIME = 0.55f;

    engine::Ref<engine::ui::Image> gift;
    engine::Ref<engine::SceneObject> content;
    engine::Ref<engine::ui::Image> image;
    engine::Ref<engine::ui::Image> iSpecial;
    engine::Ref<engine::SceneObject> goSpecial;
    engine::Ref<engine::SceneObject> diamondFeatureWraper;
    engine::Ref<engine::SceneObject> specialFeatureWraper;
    engine::Ref<engine::Text> number;
    engine::Ref<UIKeys> uiKeys;

    // What the box gives; the game's gift handler reads its key.
    ResourceGift giftResource;

    bool opened() const { return _opened; }
    bool special() const { return _special; }

    // Puts `gift` in the box, closed.
    void Wrap(const ResourceGift& present, bool isSpecial);
    void Unwrap();

    void Awake() override;
    void OnDisable() override;

private:
    void ShowEffects(bool ordinary, bool specialOne) const;

    engine::Ref<engine::Animator> _animator;
    bool _opened = false;
    bool _special = false;
};

}  // namespace Pendra
