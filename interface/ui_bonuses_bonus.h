#pragma once
// One button of the bonuses bar: its picture, its label and its count, or the
// advertisement icon when it is empty and an ad can refill it.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "interface/ui_bonuses.h"

namespace Pendra {

class UIBonusesBonus : public engine::ComponentT<UIBonusesBonus, PDBehaviour> {
public:
    engine::Ref<UIBonuses> uiBonuses;
    engine::Ref<engine::Button> bt;
    // The advertisement icon.
    engine::Ref<engine::SceneObject> imageAds;
    engine::Ref<engine::Text> tNumber;
    engine::Ref<engine::Text> tName;
    // The one-line hint beside the button, holding its text; shown by the
    // bar through its group's alpha, so showing it changes nothing of the
    // scene's shape.
    engine::Ref<engine::CanvasGroup> hint;
    engine::Ref<engine::Text> tHint;
    // The bonus's own picture on its hint, which says whose hint it is
    // where the hints stand away from the buttons.
    engine::Ref<engine::ui::Image> iHint;

    const UIBonuses::BonusResource& resource() const { return _resource; }
    void SetResource(const UIBonuses::BonusResource& value) { _resource = value; }

    // Refreshes the count or the advertisement icon from the store.
    void UpdateIHM() const;

    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    bool CanRefresh() const;

    UIBonuses::BonusResource _resource;
    bool _initialised = false;
};

}  // namespace Pendra
