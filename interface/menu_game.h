#pragma once
// The overlay shown while a match is played: the message line, the player's
// card and the bonuses bar.

#include <functional>
#include <string>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class MyCard;
class UIBonuses;

class MenuGame : public engine::ComponentT<MenuGame, PDBehaviour> {
public:
    engine::Ref<MyCard> myCard;
    engine::Ref<UIBonuses> bonuses;

    virtual void Display();
    // Hides the player's card, then the overlay.
    virtual void Hide();
    // Shows `text` on the message line for `duration` seconds, then runs
    // `callback` when there is one.
    virtual void ShowMessage(const std::string& text, std::function<void()> callback, float duration);
};

}  // namespace Pendra
