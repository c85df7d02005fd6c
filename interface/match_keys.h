#pragma once
// Keyboard play of the in-match screen: 1 to 4 choose an offered question,
// Y and N answer the challenger, Escape presses quit. A key only does what a
// tap on the same button could do at that moment.

#include <string>

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class MenuGame;

class MatchKeys : public engine::ComponentT<MatchKeys, PDBehaviour> {
public:
    engine::Ref<MenuGame> menuGame;

    // Presses the button bound to `key`; false when none is, or it cannot be pressed now.
    bool PressKey(const std::string& key) const;

    void Update() override;
    // Acts only on keys, and a frame with input is always followed at once.
    bool WouldActNow() const override { return false; }
};

}  // namespace Pendra
