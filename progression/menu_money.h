#pragma once
// The coin counter, shown in every game state; the win screen's coins fly to
// its icon.

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class MenuMoney : public engine::ComponentT<MenuMoney, PDBehaviour> {
public:
    engine::Ref<engine::Text> tMoney;
    engine::Ref<engine::ui::Image> iMoney;

    virtual void Display();
    virtual void Hide();

    void Update() override;
    // The balance's text only shows.
    bool WouldActNow() const override { return false; }
};

}  // namespace Pendra
