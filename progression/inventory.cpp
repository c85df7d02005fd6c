#include "progression/inventory.h"

#include <algorithm>
#include <cctype>

#include "core/character.h"
#include "engine/core/engine.h"
#include "progression/inventory_controller.h"
#include "progression/inventory_data_manager.h"
#include "progression/resources_manager.h"
#include "progression/trap_inventory.h"

namespace Pendra {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void EmitScreen(bool shown) {
    engine::Trace::Emit("screen", [&] {
        return engine::TraceFields{{"name", Inventory::SCREEN_NAME}, {"shown", shown}};
    });
}

}  // namespace

InventoryDataManager& Inventory::Cards() const {
    if (inventoryDataManager) return *inventoryDataManager;
    if (!_ownCards) _ownCards = std::make_shared<InventoryDataManager>();
    return *_ownCards;
}

void Inventory::Awake() {
    PDBehaviour::Awake();
    if (RESOURCESMANAGER) {
        elements = RESOURCESMANAGER->characters;
    } else {
        engine::Log::Error("Collection: no resource catalogue; the collection is empty");
    }
    if (lines < 1) {
        engine::Log::Error("Collection: " + std::to_string(lines) + " rows is not a grid; one row is used");
        lines = 1;
    }
}

void Inventory::Start() {
    _started = true;
    if (!_isInit && !_building) StartCoroutine(Init());
}

void Inventory::Update() {
    // Reported from the first frame on screen: the brief switch-on while the
    // scene is built is no showing.
    if (_shownTraced) return;
    _shownTraced = true;
    EmitScreen(true);
}

void Inventory::OnEnable() {
    // A grid let go while hidden is back at once, as it was left: the cards
    // are there before anything of this showing looks at them.
    if (gridLetGo()) RebuildGrid();
    // Hiding the collection stops the building; it goes on where it stopped.
    if (_started && !_isInit && !_building) StartCoroutine(Init());
}

void Inventory::OnDisable() {
    _building = false;
    if (!_shownTraced) return;
    _shownTraced = false;
    EmitScreen(false);
}

int Inventory::GetBoardLenghtNumber() const {
    const int n = static_cast<int>(elements.size());
    return (n + lines - 1) / lines;
}

float Inventory::GetBoardLenght() const {
    // Fewer columns than fill the view do not slide at all.
    return static_cast<float>(std::max(0, GetBoardLenghtNumber() - VISIBLE_COLUMNS)) * elementSize.x;
}

int Inventory::CardsInColumn(int column) const {
    const int n = static_cast<int>(elements.size());
    // The last column holds what is left: a full column when the count is a
    // multiple of `lines`, so every character gets its card.
    return std::min(lines, n - lines * column);
}

void Inventory::BuildColumn(int x) {
    for (int i = 0; i < CardsInColumn(x); ++i) {
        engine::SceneObject* card = engine::Instantiate(pfCardHolder, board.get());
        if (!card) continue;
        card->name = "Card" + std::to_string(i + lines * x);
        card->transform().SetLocalPosition({elementSize.x * static_cast<float>(x), 0.0f,
                                            elementSize.z * static_cast<float>(i)});
        if (auto* trap = card->GetComponent<TrapInventory>()) {
            trap->Init(i + lines * x);
        } else {
            engine::Log::Error("Collection: the card template has no TrapInventory");
        }
    }
    _builtColumns = x + 1;
}

engine::Routine Inventory::Init() {
    _building = true;
    if (!board || !pfCardHolder) {
        engine::Log::Error("Collection: no grid root or card template in the scene; no cards built");
        _isInit = true;
        _building = false;
        co_return;
    }
    // The catalogue may have grown since creation (content loaded later): the
    // grid shows it as it is when the building starts.
    if (_builtColumns == 0 && RESOURCESMANAGER) elements = RESOURCESMANAGER->characters;
    const int columns = GetBoardLenghtNumber();
    for (int x = _builtColumns; x < columns; ++x) {
        BuildColumn(x);
        if (x > 0 && x % COLUMNS_PER_FRAME == 0) co_await engine::NextFrame();
    }
    _isInit = true;
    _building = false;
}

void Inventory::LetGoOfGrid() {
    if (!_isInit || _building || isAnimate || gameObject().activeInHierarchy() || !board || !pfCardHolder) return;
    const std::vector<TrapInventory*> cards = GetTrapInventory();
    if (cards.empty()) return;
    std::vector<CardPose> poses(elements.size());
    for (const TrapInventory* card : cards) {
        // A card halfway through a show would come back without the rest of it.
        if (card->inTween) return;
        const auto index = static_cast<std::size_t>(card->index());
        if (index >= poses.size()) return;
        poses[index] = CardPose{card->pivotAngle(), card->fxUnlocked && card->fxUnlocked->activeSelf(),
                                card->IsUnlocked()};
    }
    // The cards are the grid's only children; every one is built again.
    for (std::size_t i = board->childCount(); i-- > 0;) {
        engine::SceneObject& child = board->GetChild(i);
        if (child.GetComponent<TrapInventory>()) engine::DestroyImmediate(&child);
    }
    _poses = std::move(poses);
    _builtColumns = 0;
    _isInit = false;
}

void Inventory::RebuildGrid() {
    const int columns = GetBoardLenghtNumber();
    for (int x = 0; x < columns; ++x) BuildColumn(x);
    for (TrapInventory* card : GetTrapInventory()) {
        const auto index = static_cast<std::size_t>(card->index());
        if (index >= _poses.size()) continue;
        const CardPose& pose = _poses[index];
        card->ShowOwned(pose.owned);
        if (pose.angle) card->LayAt(*pose.angle);
        engine::SetActive(card->fxUnlocked, pose.fxShown);
    }
    _poses.clear();
    _isInit = true;
}

std::vector<TrapInventory*> Inventory::GetTrapInventory() const {
    std::vector<TrapInventory*> cards;
    if (!board) return cards;
    for (std::size_t i = 0; i < board->childCount(); ++i) {
        engine::SceneObject& child = board->GetChild(i);
        if (!child.activeSelf()) continue;
        if (auto* card = child.GetComponent<TrapInventory>()) cards.push_back(card);
    }
    return cards;
}

bool Inventory::CanUnlockCard() const {
    for (const TrapInventory* card : GetTrapInventory()) {
        if (card->character && card->character->IsNormal() && !card->IsUnlocked()) return !isAnimate;
    }
    return false;
}

void Inventory::UnlockRandom() {
    std::vector<TrapInventory*> cards = GetTrapInventory();
    const auto lockedNormal = [](const TrapInventory* card) {
        return card->character && card->character->IsNormal() && !card->IsUnlocked();
    };
    // Drawing again until a locked normal card comes up needs one to exist.
    if (std::none_of(cards.begin(), cards.end(), lockedNormal)) {
        engine::Log::Error("Collection: no locked normal card to unlock");
        return;
    }
    for (;;) {
        TrapInventory* card = cards[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(cards.size())))];
        if (!lockedNormal(card)) continue;
        card->Unlock();
        return;
    }
}

void Inventory::UnlockCharacter(const engine::Ref<Character>& character) { StartCoroutine(_UnlockCharacter(character)); }

engine::Routine Inventory::_UnlockCharacter(engine::Ref<Character> character) {
    _unlockingCharacter = character;
    while (!_isInit) co_await engine::WaitForEndOfFrame();
    if (!character) co_return;
    const std::string wanted = Lower(character->characterName);
    for (TrapInventory* card : GetTrapInventory()) {
        if (card->character && Lower(card->character->characterName) == wanted) {
            card->Unlock();
            co_return;
        }
    }
}

void Inventory::Refresh() const {
    for (TrapInventory* card : GetTrapInventory()) card->Refresh();
}

}  // namespace Pendra
