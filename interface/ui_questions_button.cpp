/*
 * Ties a button to one entry in the attribute list of the player board's answer card. SetAttribute
 * copies that entry and redraws the text and picture from it; a press runs Ask, which passes the
 * stored name to the map. The copy is read at the moment of the press, so binding the button again
 * needs no new listener.
 */
#include "interface/ui_questions_button.h"

#include "core/board.h"
#include "core/game.h"
#include "core/game_services.h"
#include "core/map.h"
#include "engine/core/log.h"
#include "core/utils.h"

namespace Pendra {

void UIQuestionsButton::Awake() {
    Init();
    // Added here and not in Init, which runs again at each SetAttribute and would pile up
    // listeners, asking several times per press.
    if (_button) _button->onClick.AddListener([this] { Ask(); });
    _background = engine::Ref<engine::ui::Image>(GetComponent<engine::ui::Image>());
}

void UIQuestionsButton::Init() {
    if (!_button) _button = engine::Ref<engine::Button>(GetComponent<engine::Button>());
    if (!_text) _text = engine::Ref<engine::Text>(GetComponentInChildren<engine::Text>(true));
    if (image) image->gameObject().SetActive(true);
}

void UIQuestionsButton::SetAttribute(int attribut) {
    // Finds the text even when the button is bound before its Awake has run.
    Init();
    _attributeIndex = attribut;
    // Cleared first, so a failed lookup below does not leave the previous question behind the
    // button.
    _attribute = {};
    Map* map = GAME ? GAME->map.get() : nullptr;
    Board* board = map ? map->boardPlayer.get() : nullptr;
    const Character* card = board ? board->characterAnswer.get() : nullptr;
    if (!card) {
        engine::Log::Error("UIQuestionsButton " + gameObject().name + ": no player board card to ask about");
    } else if (const auto& list = card->Attributes(); attribut < 0 || attribut >= static_cast<int>(list.size())) {
        engine::Log::Error("UIQuestionsButton " + gameObject().name + ": no question at index " +
                           std::to_string(attribut));
    } else {
        _attribute = list[static_cast<std::size_t>(attribut)];
    }
    // The question names are lower-case English keys ("glasses"); a button
    // reads better with a capital, whatever the language.
    if (_text) _text->text = Utils::ToUpperFirstLetter(GameServices::GetString(_attribute.name));
    if (!image) return;
    const bool hasPicture = static_cast<bool>(_attribute.sprite);
    if (hasPicture) image->sprite = _attribute.sprite;
    // Hides the whole picture object when the attribute has no sprite, and brings it back for the
    // next one that has.
    image->gameObject().SetActive(hasPicture);
}

void UIQuestionsButton::Update() {
    if (_background) _background->sprite = multiplayerImage;
}

void UIQuestionsButton::Ask() const {
    Map* map = GAME ? GAME->map.get() : nullptr;
    if (!map) {
        engine::Log::Error("UIQuestionsButton " + gameObject().name + ": no match to ask " + _attribute.name);
        return;
    }
    map->ValidateQuestion(_attribute.name);
}

}  // namespace Pendra
