#pragma once
// The lose screen: its retry button returns home, after an interstitial.

#include "core/pd_behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class MenuLose : public engine::ComponentT<MenuLose, PDBehaviour> {
public:
    static constexpr const char* TITLE_KEY = "You lose";
    // The retry button's label: it leads home, where the tournament restarts.
    static constexpr const char* RETRY_KEY = "Home";

    engine::Ref<engine::Button> bRetry;
    engine::Ref<engine::Text> tYouLose;

    virtual void Display();
    virtual void Hide();

    void Awake() override;

private:
    void Retry();
};

}  // namespace Pendra
