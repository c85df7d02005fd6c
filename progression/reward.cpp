/*
 * Offers a locked tournament character on a floating, turning stand and hands it out when it is
 * won. Awake settles which object floats, then places a copy of the character's template on it.
 * GetReward later unlocks the character remembered there, so a stand left empty gives nothing.
 */
#include "progression/reward.h"

#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "core/table.h"
#include "engine/core/engine.h"
#include "progression/inventory_data_manager.h"
#include "progression/resources_manager.h"

namespace Pendra {

void Reward::Awake() {
    PDBehaviour::Awake();
    if (!reward) reward = engine::Ref<engine::SceneObject>(gameObject());
    StartFloating();
    PlaceCharacter();
}

void Reward::StartFloating() const {
    engine::Transform& t = reward->transform();
    t.DOMoveY(t.position().y + FLOAT_HEIGHT, FLOAT_TIME).SetLoops(-1, engine::LoopType::Yoyo);
    // Each loop adds 180 degrees, so a full turn takes 4 seconds; linear ease keeps the speed even
    // where loops join.
    t.DOLocalRotate({0.0f, 180.0f, 0.0f}, SPIN_TIME, engine::RotateMode::FastBeyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1, engine::LoopType::Incremental);
}

void Reward::PlaceCharacter() {
    character.Reset();
    if (!RESOURCESMANAGER) return;
    const ResourcesManager::Template offered = RESOURCESMANAGER->GetRandomCharacterTournamentNotUnlock();
    if (!offered) return;
    // Refers to the template's component, not to the copy made below.
    character = engine::Ref<Character>(offered->GetComponent<Character>());
    if (!character) return;
    engine::SceneObject* holder = reward->childCount() > 0 ? &reward->GetChild(0) : &reward->CreateChild("Holder");
    engine::Instantiate(offered, holder);
}

void Reward::GetReward() {
    if (!character || !reward) return;
    // The floating loops have no end of their own and would pull against the jump.
    engine::DOTween::Kill(*reward, true);
    engine::Transform& t = reward->transform();
    glm::vec3 landing = t.position();
    if (GAME && GAME->map) {
        if (const engine::Ref<Table> table = GAME->map->GetPlayerTable()) landing = table->transform().position();
    }
    landing.y += JUMP_RAISE;
    t.DOJump(landing, JUMP_POWER, 1, JUMP_TIME);
    t.DORotate({TILT_ANGLE, 0.0f, 0.0f}, JUMP_TIME);
    // A delay of 2 seconds plus 1 of shrinking ends together with the 3 second jump.
    t.DOScale(t.localScale() * SHRINK_FACTOR, SHRINK_TIME).SetDelay(SHRINK_DELAY);

    // Every store of the collection's prefix writes the same cards.
    InventoryDataManager().UnlockCard(character->characterName);
    if (GAME) GAME->UnlockCharacter(character);
}

}  // namespace Pendra
