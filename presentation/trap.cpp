#include "presentation/trap.h"

#include "core/board.h"
#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/core/engine.h"
#include "progression/resources_manager.h"
#include "progression/ui_keys.h"
#include "services/pd_manager.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"

namespace Pendra {

engine::SceneObject& Trap::Pivot() const { return pivot ? *pivot : gameObject(); }

void Trap::Awake() { PDBehaviour::Awake(); }

void Trap::Initialise() {
    _defaultScale = Pivot().transform().localScale();
    engine::SceneObject& root = gameObject().CreateChild(FRACTURE_ROOT_NAME);
    _fractureRoot = engine::Ref<engine::SceneObject>(root);
    _defaultAngle = Pivot().transform().eulerAngles();
}

void Trap::Reset() {
    if (!_fractureRoot) Initialise();
    Pivot().transform().SetEulerAngles(_defaultAngle);
}

engine::Ref<Character> Trap::AddCharacter(const engine::SceneObject& characterTemplate) {
    if (character) engine::Destroy(&character->gameObject());
    engine::SceneObject* copy = engine::Instantiate(&characterTemplate, &Pivot());
    if (!copy) return {};
    character = engine::Ref<Character>(copy->GetComponent<Character>());
    if (!character) {
        engine::Log::Error("Trap: the template " + characterTemplate.name + " has no character");
        return {};
    }
    character->trap = engine::Ref<Trap>(this);
    character->Attributes(false);
    if (const Character* original = characterTemplate.GetComponent<Character>()) character->num = original->num;
    if (GAME && !GAME->gameObject().activeInHierarchy()) return character;
    TintForCard();
    return character;
}

void Trap::TintForCard() {
    if (!character) return;
    if (character->isSpecial) {
        SetColor(cSpecial);
    } else if (character->isDaily) {
        SetColor(cDaily);
    } else if (character->isTournament) {
        SetColor(cTournament);
    }
    _defaultColor = color();
}

void Trap::ShowPortrait() const {}

void Trap::AddKey() {
    const ResourcesManager* catalogue = RESOURCESMANAGER.get();
    if (!catalogue || !catalogue->key) {
        engine::Log::Error("Trap: the catalogue has no key template");
        return;
    }
    engine::SceneObject* copy = engine::Instantiate(catalogue->key, &gameObject());
    if (!copy) return;
    copy->transform().SetLocalPosition(KEY_POSITION);
    key = engine::Ref<engine::SceneObject>(copy);
}

glm::vec4 Trap::color() const { return _defaultColor; }

void Trap::SetColor(const glm::vec4& value) const { (void)value; }

engine::Tween Trap::TweenColor(const glm::vec4& end, float duration) const {
    (void)end;
    return engine::Tween::Empty(duration).SetTarget(gameObject());
}

engine::Tween Trap::Blink() {
    SetColor(_defaultColor);
    return TweenColor(BLINK_COLOR, 0.1f).SetLoops(BLINK_NUMBER * 2, engine::LoopType::Yoyo);
}

bool Trap::OnPlayersTable() const {
    if (!board || !GAME || !GAME->map) return false;
    return board == GAME->map->boardPlayer;
}

void Trap::Down() {
    Pivot().transform().DOLocalRotate({-90.0f, 0.0f, 0.0f}, ROTATION_TIME).SetEase(engine::Ease::OutBounce);
}

engine::Tween Trap::Highlight(bool highlight) {
    return TweenColor(highlight ? HIGHLIGHT_COLOR : _defaultColor, 0.1f);
}

void Trap::SelectedShake() {
    SetColor(_defaultColor);
    engine::DOTween::Kill(Pivot(), true);
    Pivot().transform().SetLocalScale(_defaultScale * 1.13f);
    Pivot().transform().DOScale(_defaultScale, 0.3f).SetDelay(1.0f);
    TweenColor(SELECTED_COLOR, 0.1f).SetLoops(BLINK_NUMBER * 4, engine::LoopType::Yoyo);
}

void Trap::Shake() {
    Pivot().transform().DOScale(_defaultScale * 1.05f, 0.1f).SetLoops(2, engine::LoopType::Yoyo).SetEase(
        engine::Ease::Linear);
}

bool Trap::IsNormal() const { return character && character->IsNormal(); }

}  // namespace Pendra
