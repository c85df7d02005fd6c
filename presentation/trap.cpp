/*
 * Runs one board tile: its materials, its character, its key, and the colour and motion signals it
 * plays. Awake fetches the frame and portrait materials. The first Reset records the resting scale
 * and angle and creates the fracture root, whose presence marks the trap as initialised.
 * AddCharacter puts a copy on the pivot and may change the resting colour, which Blink, Highlight
 * and SelectedShake start from or return to. Colour tweens target the trap's object, while
 * movements run on the pivot.
 */
#include "presentation/trap.h"

#include <algorithm>
#include <limits>

#include "core/board.h"
#include "core/challenger.h"
#include "core/character.h"
#include "core/game.h"
#include "core/map.h"
#include "engine/core/engine.h"
#include "engine/data/sprite.h"
#include "engine/scene3d/collider.h"
#include "engine/scene3d/material.h"
#include "engine/scene3d/renderer.h"
#include "progression/resources_manager.h"
#include "progression/ui_keys.h"
#include "services/pd_manager.h"
#include "services/sound_manager.h"
#include "services/vibration_manager.h"

namespace Pendra {

namespace {

constexpr float COLOR_STEP = 0.1f;
constexpr float SELECTED_POP = 1.13f;
constexpr float SELECTED_POP_HOLD = 1.0f;
constexpr float SELECTED_POP_BACK = 0.3f;
constexpr float SHAKE_POP = 1.05f;
constexpr float FEEDBACK_DELTA = 0.03f;
constexpr float MIN_PITCH = 0.8f;
constexpr float MAX_PITCH = 1.2f;
const glm::vec3 OPEN_ANGLE{-90.0f, 0.0f, 0.0f};

// The box, in `pivot`'s own space, around every mesh standing on the
// trapdoor, so a tap anywhere on the tile or its card hits it.
bool FitAround(engine::BoxCollider& collider, engine::SceneObject& pivot) {
    // The limits start inverted so that the first corner sets both. lowest() is needed for `high`,
    // because min() of a float is a tiny positive number and would spoil a box lying wholly below
    // zero.
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    bool found = false;
    const glm::mat4 toPivot = pivot.transform().worldToLocalMatrix();
    pivot.ForEachInSubtree([&](engine::SceneObject& object) {
        const auto* filter = object.GetComponent<engine::MeshFilter>();
        if (!filter || !filter->mesh) return;
        const glm::mat4 toLocal = toPivot * object.transform().localToWorldMatrix();
        const glm::vec3& a = filter->mesh->boundsMin;
        const glm::vec3& b = filter->mesh->boundsMax;
        // A rotated child's box does not line up with the pivot's axes, so all eight corners are
        // converted. The bits of `corner` choose the ends: 5 is binary 101 and takes b.x, a.y and
        // b.z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 p((corner & 1) ? b.x : a.x, (corner & 2) ? b.y : a.y, (corner & 4) ? b.z : a.z);
            const glm::vec3 q(toLocal * glm::vec4(p, 1.0f));
            low = glm::min(low, q);
            high = glm::max(high, q);
        }
        found = true;
    });
    // Without a mesh the limits are still inverted, so the collider is left untouched.
    if (!found) return false;
    collider.center = (low + high) * 0.5f;
    collider.size = high - low;
    return true;
}

}  // namespace

// A trap with no separate pivot uses its own object, so callers need no null check.
engine::SceneObject& Trap::Pivot() const { return pivot ? *pivot : gameObject(); }

void Trap::Awake() {
    PDBehaviour::Awake();
    engine::SceneObject* model = gameObject().FindDescendant(MODEL_NAME);
    auto* renderer = model ? model->GetComponent<engine::MeshRenderer>() : nullptr;
    if (!renderer || renderer->sharedMaterials.size() < 2) {
        engine::Log::Error("Trap: " + gameObject().name + " has no \"" + MODEL_NAME +
                           "\" renderer with a frame and a portrait material");
        return;
    }
    const std::vector<engine::MaterialPtr>& own = renderer->materials();
    _material = own[0];
    _materialCharacter = own[1];
    // Until a card tints it, the frame rests on its own colour.
    _defaultColor = _material->GetColor(engine::Material::COLOR);
}

// Reset calls this once, guarded by the fracture root. The pose read here is the rest that later
// resets and pops go back to, and the collider covers the meshes present at this moment;
// AddCharacter does not refit it.
void Trap::Initialise() {
    _defaultScale = Pivot().transform().localScale();
    _fractureRoot = engine::Ref<engine::SceneObject>(gameObject().CreateChild(FRACTURE_ROOT_NAME));
    _defaultAngle = Pivot().transform().eulerAngles();
    auto& collider = Pivot().AddComponent<engine::BoxCollider>();
    FitAround(collider, Pivot());
}

void Trap::Reset() {
    if (!_fractureRoot) Initialise();
    Pivot().transform().SetEulerAngles(_defaultAngle);
}

engine::Ref<Character> Trap::AddCharacter(const engine::SceneObject& characterTemplate) {
    // The old character is destroyed and its reference cleared first, so a failed copy leaves the
    // trap without a character.
    if (character) engine::Destroy(&character->gameObject());
    character.Reset();
    engine::SceneObject* copy = engine::Instantiate(&characterTemplate, &Pivot());
    if (!copy) return {};
    character = engine::Ref<Character>(copy->GetComponent<Character>());
    if (!character) {
        engine::Log::Error("Trap: the template " + characterTemplate.name + " has no character");
        return {};
    }
    character->trap = engine::Ref<Trap>(this);
    ShowPortrait();
    // The deal builds the card's list; a copy of a dealt card keeps its own.
    if (character->Attributes().empty()) character->LoadAttributes();
    if (const Character* original = characterTemplate.GetComponent<Character>()) character->num = original->num;
    // When Awake found no two-material model, the first renderer under the pivot supplies the
    // frame material, so the tint still has a target.
    if (!_material) {
        if (auto* renderer = Pivot().GetComponentInChildren<engine::Renderer>(true)) _material = renderer->material();
    }
    // The collection shows its cards while the game object is hidden, and
    // gives them its own frames.
    if (GAME && !GAME->gameObject().activeInHierarchy()) return character;
    TintForCard();
    return character;
}

void Trap::ShowPortrait() {
    auto* portrait = character->GetComponentInChildren<engine::SpriteRenderer>(true);
    if (!portrait) return;
    if (!_materialCharacter) {
        engine::SceneObject* model = gameObject().FindDescendant(MODEL_NAME);
        auto* renderer = model ? model->GetComponent<engine::MeshRenderer>() : nullptr;
        if (renderer && renderer->sharedMaterials.size() >= 2) _materialCharacter = renderer->materials()[1];
    }
    if (_materialCharacter && portrait->sprite) {
        _materialCharacter->SetTexture(engine::Material::MAIN_TEX, portrait->sprite->texture);
    }
    // Once the tile's material carries the picture, an enabled sprite would draw it a second time.
    portrait->SetEnabled(false);
}

void Trap::TintForCard() {
    if (!character) return;
    // The first flag that holds wins: a card both special and daily gets the special tint. A card
    // with no flag leaves the frame's colour alone.
    if (character->isSpecial) {
        SetColor(cSpecial);
    } else if (character->isDaily) {
        SetColor(cDaily);
    } else if (character->isTournament) {
        SetColor(cTournament);
    }
    // The tint is read back as the resting colour, so later signals return to it and not to the
    // plain frame.
    if (_material && _material->HasProperty(engine::Material::COLOR)) _defaultColor = color();
}

void Trap::AddKey() {
    const ResourcesManager* catalogue = RESOURCESMANAGER.get();
    if (!catalogue || !catalogue->key) {
        engine::Log::Error("Trap: the catalogue has no key template");
        return;
    }
    // The key hangs from the trap and not from the pivot, so a separate trapdoor swings open
    // without carrying it along.
    engine::SceneObject* copy = engine::Instantiate(catalogue->key, &gameObject());
    if (!copy) return;
    copy->transform().SetLocalPosition(KEY_POSITION);
    key = engine::Ref<engine::SceneObject>(copy);
}

glm::vec4 Trap::color() const { return _material ? _material->GetColor(engine::Material::COLOR) : glm::vec4(1.0f); }

void Trap::SetColor(const glm::vec4& value) const {
    if (_material) _material->SetColor(engine::Material::COLOR, value);
}

engine::Tween Trap::TweenColor(const glm::vec4& end, float duration) const {
    if (!_material) return engine::Tween::Empty(duration).SetTarget(gameObject());
    // The tween holds the material, not the trap: a trap destroyed mid-blink
    // kills the tween with its target object.
    std::weak_ptr<engine::Material> material = _material;
    return engine::Tween::To<glm::vec4>(
               [material] {
                   const auto m = material.lock();
                   return m ? m->GetColor(engine::Material::COLOR) : glm::vec4(1.0f);
               },
               [material](glm::vec4 value) {
                   if (const auto m = material.lock()) m->SetColor(engine::Material::COLOR, value);
               },
               end, duration)
        .SetTarget(gameObject());
}

engine::Tween Trap::Blink() {
    // Yoyo returns to the colour it began with, so the blink must begin at rest; started from a
    // highlight, it would end on yellow. The even count, 3 * 2 = 6 steps of 0.1 s, gives 0.6 s and
    // ends on the starting colour.
    SetColor(_defaultColor);
    return TweenColor(BLINK_COLOR, COLOR_STEP).SetLoops(BLINK_NUMBER * 2, engine::LoopType::Yoyo);
}

bool Trap::OnPlayersTable() const {
    if (!board || !GAME || !GAME->map) return false;
    const Map& map = *GAME->map;
    if (board == map.boardPlayer) return true;
    return map.challenger && board == map.challenger->boardChallenger;
}

void Trap::Down() {
    if (OnPlayersTable()) {
        if (key && GAME && GAME->uikeys) {
            GAME->uikeys->AddKey(key);
            // Clearing the reference keeps a second call from handing the same key over again.
            key.Reset();
        }
        // The callback captures nothing and looks the managers up when it fires, so it does not
        // depend on the trap or on pointers taken earlier.
        InvokeCallback(DOWN_FEEDBACK_DELAY, [] {
            GameUtils::PDManager* pd = GameUtils::PDManager::Get();
            if (!pd) return;
            if (pd->vibrationManager) pd->vibrationManager->MediumImpact(FEEDBACK_DELTA, "");
            if (pd->soundManager) {
                pd->soundManager->PlayEffect(DOWN_SOUND, 1.0f, engine::Random::Range(MIN_PITCH, MAX_PITCH), "",
                                             FEEDBACK_DELTA);
            }
        });
    }
    // This runs for every board; only the key and the feedback are limited to the two players'
    // tables.
    Pivot().transform().DOLocalRotate(OPEN_ANGLE, ROTATION_TIME).SetEase(engine::Ease::OutBounce);
}

engine::Tween Trap::Highlight(bool highlight) {
    return TweenColor(highlight ? HIGHLIGHT_COLOR : _defaultColor, COLOR_STEP);
}

void Trap::SelectedShake() {
    SetColor(_defaultColor);
    // Passing true completes a running pop before killing it, so the old tween cannot pull against
    // the scale set next.
    engine::DOTween::Kill(Pivot(), true);
    Pivot().transform().SetLocalScale(_defaultScale * SELECTED_POP);
    // The pop holds for 1 s and shrinks in 0.3 s, 1.3 s in all. The colour pulse beside it takes 3
    // * 4 = 12 steps of 0.1 s, so it is back at rest after 1.2 s.
    Pivot().transform().DOScale(_defaultScale, SELECTED_POP_BACK).SetDelay(SELECTED_POP_HOLD);
    TweenColor(SELECTED_COLOR, COLOR_STEP).SetLoops(BLINK_NUMBER * 4, engine::LoopType::Yoyo);
}

void Trap::Shake() {
    // One loop grows the pivot by 5 percent and the second brings it back, 0.2 s together.
    Pivot().transform().DOScale(_defaultScale * SHAKE_POP, COLOR_STEP)
        .SetLoops(2, engine::LoopType::Yoyo)
        .SetEase(engine::Ease::Linear);
}

// An empty trap is not normal either.
bool Trap::IsNormal() const { return character && character->IsNormal(); }

}  // namespace Pendra
