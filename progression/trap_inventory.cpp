/*
 * Shows one character on a collection card, turns the card as the grid scrolls, and plays its
 * unlock show. Init binds the character and reads whether it is owned; from then on Update drives
 * the angle, the covers and the nameplate from that flag. Unlock sets inTween, which makes Update
 * leave the angle and covers to the show's chain of callbacks, and FinishUnlock clears it at the
 * end. The collection's isAnimate is raised and lowered along with it.
 */
#include "progression/trap_inventory.h"

#include <algorithm>
#include <cmath>

#include "core/character.h"
#include "engine/core/engine.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/renderer.h"
#include "progression/inventory.h"
#include "progression/inventory_controller.h"
#include "progression/inventory_data_manager.h"
#include "progression/resources_manager.h"
#include "services/pd_manager.h"
#include "services/sound_manager.h"
#include "services/translated_text.h"
#include "services/vibration_manager.h"

namespace Pendra {

namespace {

constexpr float DOWN_DELTA = 0.05f;
constexpr float FEEDBACK_DELTA = 0.03f;
constexpr float VIBRATE_DELTA = 0.06f;
// A fallen card plays its thud at a pitch drawn like a trap of a board.
constexpr float DOWN_PITCH_MIN = 0.8f;
constexpr float DOWN_PITCH_MAX = 1.2f;
constexpr float UNLOCK_PITCH = 1.0f;
// In degrees. An angle read back from the transform can differ slightly from the one set, and
// without this slack a card already flat could thud again each frame.
constexpr float ANGLE_TOLERANCE = 0.01f;

}  // namespace

// Gives null when the cover, the child or its renderer is missing; callers then leave the texture
// as it is.
engine::SpritePtr TrapInventory::PictureUnder(const engine::SceneObject* cover, const char* child) {
    if (!cover) return nullptr;
    const engine::SceneObject* holder = cover->FindDescendant(child);
    const auto* renderer = holder ? holder->GetComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
    return renderer ? renderer->sprite : nullptr;
}

void TrapInventory::Init(int index) {
    // Kept even when the index turns out to be bad, so Refresh tries the same one again.
    _index = index;
    Reset();
    const Inventory* collection = INVENTORY.get();
    if (!collection || index < 0 || index >= static_cast<int>(collection->elements.size()) ||
        !collection->elements[static_cast<std::size_t>(index)]) {
        engine::Log::Error("Collection: no character " + std::to_string(index) + " for the card " + gameObject().name);
        return;
    }
    AddCharacter(*collection->elements[static_cast<std::size_t>(index)]);
    // Must come after AddCharacter, whose character decides the kind, and before the back is
    // fetched, since it chooses the cover held in locked.
    LoadLocked(true);
    if (const engine::SpritePtr back = PictureUnder(locked.get(), BACK_NAME); back && frameMaterial()) {
        frameMaterial()->SetTexture(engine::Material::MAIN_TEX, back->texture);
    }
    SetActive(fxUnlocked, false);
}

// With force the owned flag is read again, from the catalogue first and from the collection's
// store when there is no catalogue. Without force the flag stands as it is, which lets ShowOwned
// and Unlock set it themselves.
void TrapInventory::LoadLocked(bool force) {
    if (force && character) {
        // A default card is owned from the start, even before the catalogue stored it.
        if (RESOURCESMANAGER) {
            _isUnlocked = RESOURCESMANAGER->IsUnlocked(*character);
        } else if (INVENTORY) {
            _isUnlocked = INVENTORY->Cards().IsCardUnlocked(character->characterName);
        }
    }
    SetActive(lockedNormal, false);
    SetActive(lockedSpecial, false);
    SetActive(lockedDaily, false);
    SetActive(lockedTournament, false);
    if (!character) return;
    // The first flag that is set wins, in the same order as KindKey and KindColor: a character
    // both special and daily counts as special in cover, word and colour.
    if (character->isSpecial) {
        locked = lockedSpecial;
    } else if (character->isDaily) {
        locked = lockedDaily;
    } else if (character->isTournament) {
        locked = lockedTournament;
    } else {
        locked = lockedNormal;
    }
    ShowNameplate();
    if (character->IsNormal() || _isUnlocked) return;
    // A card won elsewhere keeps its face hidden until it is won.
    HideFace();
}

void TrapInventory::ShowOwned(bool owned) {
    if (owned == _isUnlocked) return;
    _isUnlocked = owned;
    LoadLocked(false);
}

const char* TrapInventory::KindKey(const Character& c) {
    if (c.isSpecial) return "Special";
    if (c.isDaily) return "Daily";
    if (c.isTournament) return "Tournament";
    return "Normal";
}

glm::vec4 TrapInventory::KindColor() const {
    if (!character) return NORMAL_COLOR;
    if (character->isSpecial) return cSpecial;
    if (character->isDaily) return cDaily;
    if (character->isTournament) return cTournament;
    return NORMAL_COLOR;
}

void TrapInventory::ShowNameplate() const {
    if (!character) return;
    // The rarer cards keep their surprise: no face and no name until won.
    const bool named = _isUnlocked || character->IsNormal();
    const std::string name = named ? character->characterName : HIDDEN_NAME_TEXT;
    // Update comes here each frame for an owned card, so text and key are written only when they
    // differ.
    if (tName && tName->text != name) tName->text = name;
    if (tKind) {
        if (auto* translated = tKind->GetComponent<GameUtils::TranslatedText>()) {
            if (translated->key != KindKey(*character)) translated->SetKey(KindKey(*character));
        } else {
            tKind->text = KindKey(*character);
        }
    }
    if (tKind) tKind->color = KindColor();
}

void TrapInventory::PlaceNameplate() const {
    if (!nameplate || !pivot) return;
    // The card turns about its foot: flat, its top lies toward the eye.
    const float angle = glm::radians(PivotAngleX());
    const glm::vec3 foot = pivot->transform().localPosition();
    // At -90 degrees the sine is -1, so with height 1 the plate sits 1.08 in front of the foot; at
    // 0 degrees only the 0.08 gap is left. The min ignores a lean the other way.
    const float front = foot.z + std::min(0.0f, cardHeight * std::sin(angle)) - NAMEPLATE_GAP;
    nameplate->transform().SetLocalPosition({foot.x, 0.0f, front});
}

void TrapInventory::HideFace() {
    if (const engine::SpritePtr hidden = PictureUnder(locked.get(), HIDDEN_NAME); hidden && characterMaterial()) {
        characterMaterial()->SetTexture(engine::Material::MAIN_TEX, hidden->texture);
    }
}

// The plate is placed last because it follows the angle just set. Skipping LoadLocked during the
// show keeps Update from revealing a hidden name before the face appears.
void TrapInventory::Update() {
    UpdateRotation();
    if (_isUnlocked && !inTween) LoadLocked(false);
    PlaceNameplate();
}

float TrapInventory::PivotAngleX() const {
    const engine::SceneObject& door = pivot ? *pivot : gameObject();
    return door.transform().eulerAngles().x;
}

void TrapInventory::SetPivotAngleX(float angle) {
    // Remembers the angle asked for here. The rise in Unlock turns the door directly, so this
    // value stays at flat until UpdateRotation takes over again.
    _pivotAngle = angle;
    engine::SceneObject& door = pivot ? *pivot : gameObject();
    // The card only ever turns about x; y and z stay at rest.
    door.transform().SetEulerAngles({angle, defaultAngle().y, defaultAngle().z});
}

void TrapInventory::UpdateRotation() {
    if (inTween) return;
    if (!_isUnlocked) {
        // Set directly rather than through Lower, so a locked card makes no thud.
        SetPivotAngleX(FLAT_ANGLE);
        return;
    }
    const InventoryController* controller = INVENTORY ? INVENTORY->inventoryController.get() : nullptr;
    const float offset = controller ? controller->offset() : 0.0f;
    const float d = std::abs(transform().localPosition().x - offset - FOCUS_SHIFT);
    // Distance 2 or less gives 1 or more, fully standing; distance 3 gives 0.5, halfway; from 4 on
    // it gives 0, flat.
    const float a = d < FOCUS_REACH ? (FOCUS_REACH - d) * 0.5f : 0.0f;
    Lower(1.0f - std::min(a, 1.0f));
}

void TrapInventory::Lower(float percent) {
    const float p = std::clamp(percent, 0.0f, 1.0f);
    const float rest = defaultAngle().x;
    // With a rest angle of 0, half way down gives -45 and fully down -90.
    const float target = rest + p * (FLAT_ANGLE - rest);
    if (target == FLAT_ANGLE) {
        // Brings the angle into 0 to 360, where flat reads 270 whether it came back as -90 or 270.
        // It is read before the new angle is set, so the thud comes only on the step that reaches
        // flat.
        const float current = std::fmod(std::fmod(PivotAngleX(), 360.0f) + 360.0f, 360.0f);
        if (std::abs(current - 270.0f) > ANGLE_TOLERANCE) TotalyDown();
    }
    SetPivotAngleX(target);
}

void TrapInventory::TotalyDown() {
    GameUtils::PDManager* pd = GameUtils::PDManager::Get();
    if (!pd) return;
    if (pd->vibrationManager) pd->vibrationManager->MediumImpact(FEEDBACK_DELTA, "");
    if (pd->soundManager) {
        pd->soundManager->PlayEffect(DOWN_SOUND, 1.0f, engine::Random::Range(DOWN_PITCH_MIN, DOWN_PITCH_MAX), "",
                                     DOWN_DELTA);
    }
}

void TrapInventory::Vibrate() {
    GameUtils::PDManager* pd = GameUtils::PDManager::Get();
    if (pd && pd->vibrationManager) pd->vibrationManager->LightImpact(VIBRATE_DELTA, "");
}

void TrapInventory::Unlock() {
    if (!character) {
        engine::Log::Error("Collection: the card " + gameObject().name + " has no character to unlock");
        return;
    }
    Inventory* collection = INVENTORY.get();
    if (!collection) {
        engine::Log::Error("Collection: no collection to unlock " + character->characterName + " in");
        return;
    }
    // Taken from the character itself, since the card's own material may be showing the cover
    // picture by now.
    const auto* portrait = character->GetComponentInChildren<engine::SpriteRenderer>(true);
    const engine::TexturePtr face = portrait && portrait->sprite ? portrait->sprite->texture : nullptr;
    // Raised before the owned flag is set below; otherwise UpdateRotation would start turning the
    // card on its own. IsUnlocked also answers false until the show ends.
    inTween = true;
    collection->isAnimate = true;
    SetPivotAngleX(FLAT_ANGLE);
    // A card stored before its show (won in a gift box or a map's final)
    // still starts it face hidden, so the show reveals it.
    if (!character->IsNormal()) HideFace();
    // Stored before the show: closing the game halfway loses nothing.
    collection->Cards().UnlockCard(character->characterName);
    _isUnlocked = true;

    // Each later step tests this reference first, as the card may be gone by the time the step
    // runs.
    const engine::Ref<TrapInventory> self(this);
    InvokeCallback(SLIDE_DELAY, [self, face] {
        if (!self) return;
        InventoryController* controller = INVENTORY ? INVENTORY->inventoryController.get() : nullptr;
        engine::Tween slide = controller ? controller->SlideTo(self->transform().position().x)
                                         : engine::Tween::Empty().SetTarget(self->gameObject());
        slide.OnComplete([self, face] {
            if (!self) return;
            self->Vibrate();
            // Buzzes about 25 times over the 1.5 second rise, and repeats until it is cancelled
            // when the rise completes.
            const engine::InvokeId buzz = self->InvokeRepeating(
                [self] {
                    if (self) self->Vibrate();
                },
                VIBRATE_INTERVAL, VIBRATE_INTERVAL);
            engine::SceneObject& door = self->pivot ? *self->pivot : self->gameObject();
            door.transform()
                .DORotate(self->defaultAngle(), RISE_TIME)
                .SetEase(engine::Ease::InQuart)
                .OnComplete([self, face, buzz] {
                    if (!self) return;
                    self->CancelInvoke(buzz);
                    self->Blink().OnComplete([self, face] {
                        if (self) self->FinishUnlock(face);
                    });
                });
        });
    });
}

// Runs after the blink. Without a portrait the face is null and the card keeps the picture it has.
void TrapInventory::FinishUnlock(const engine::TexturePtr& face) {
    if (face && characterMaterial()) characterMaterial()->SetTexture(engine::Material::MAIN_TEX, face);
    if (GameUtils::PDManager* pd = GameUtils::PDManager::Get(); pd && pd->vibrationManager) {
        pd->vibrationManager->HeavyImpact(FEEDBACK_DELTA, "");
    }
    SetActive(fxUnlocked, true);
    const bool special = character && character->isSpecial;
    const engine::Ref<TrapInventory> self(this);
    InvokeCallback(SOUND_DELAY, [self, special] {
        if (!self) return;
        GameUtils::PDManager* pd = GameUtils::PDManager::Get();
        if (pd && pd->soundManager) {
            pd->soundManager->PlayEffect(special ? UNLOCK_SPECIAL_SOUND : UNLOCK_NORMAL_SOUND, 1.0f, UNLOCK_PITCH, "",
                                         FEEDBACK_DELTA);
        }
        if (INVENTORY) INVENTORY->isAnimate = false;
        // From here Update turns the card by its distance again and writes the real name.
        self->inTween = false;
    });
}

}  // namespace Pendra
