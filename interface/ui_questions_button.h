#pragma once
// One question button of the question panel: an attribute's name with its
// picture. Pressing it asks that question of the challenger.

#include <string>

#include "core/character.h"
#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/data/sprite.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"

namespace Pendra {

class UIQuestionsButton : public engine::ComponentT<UIQuestionsButton, PDBehaviour> {
public:
    // The question's picture.
    engine::Ref<engine::ui::Image> image;
    // The button's background, put back on it every frame.
    engine::SpritePtr multiplayerImage;

    // Index of the question in the attribute list of the player's target.
    int attributeIndex() const { return _attributeIndex; }
    const Character::AtributeInfo& attribute() const { return _attribute; }

    // Binds the button to the question `attribut` of the player-board card.
    void SetAttribute(int attribut);
    // Finds the button and its text once, and shows the picture.
    void Init();

    engine::Button* button() const { return _button.get(); }
    engine::Text* text() const { return _text.get(); }

    // Replaces the singleton search of other game components.
    void Awake() override;
    void Update() override;
    bool WouldActNow() const override { return _background && _background->sprite != multiplayerImage; }

private:
    void Ask() const;

    int _attributeIndex = -1;
    Character::AtributeInfo _attribute;
    engine::Ref<engine::Button> _button;
    engine::Ref<engine::Text> _text;
    engine::Ref<engine::ui::Image> _background;
};

}  // namespace Pendra
