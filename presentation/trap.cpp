#include "presentation/trap.h"

#include "core/board.h"
#include "core/character.h"
#include "engine/core/engine.h"
#include "progression/resources_manager.h"

namespace Pendra {

engine::SceneObject& Trap::Pivot() { return pivot ? *pivot : gameObject(); }

void Trap::Reset() {
    if (!_initialised) {
        _initialised = true;
        _defaultAngle = Pivot().transform().eulerAngles();
    }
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
    return character;
}

void Trap::AddKey() {
    const ResourcesManager* catalogue = RESOURCESMANAGER.get();
    if (!catalogue || !catalogue->key) {
        engine::Log::Error("Trap: the catalogue has no key template");
        return;
    }
    engine::SceneObject* copy = engine::Instantiate(catalogue->key, &gameObject());
    if (!copy) return;
    copy->transform().SetLocalPosition({-0.4f, 1.0f, 0.9f});
    key = engine::Ref<engine::SceneObject>(copy);
}

engine::Tween Trap::Blink() {
    return engine::Tween::Empty(0.1f * BLINK_NUMBER * 2).SetTarget(gameObject());
}

void Trap::Down() {
    Pivot().transform().DOLocalRotate({-90.0f, 0.0f, 0.0f}, ROTATION_TIME).SetEase(engine::Ease::OutBounce);
}

}  // namespace Pendra
