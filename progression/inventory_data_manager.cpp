/*
 * Stores card ownership as one int per character, under a key made from the character's name.
 * Reading and unlocking both build the key with CardKey, so names that differ only in case mean
 * the same card.
 */
#include "progression/inventory_data_manager.h"

#include <algorithm>
#include <cctype>

#include "engine/core/trace.h"

namespace Pendra {

namespace {
constexpr int UNLOCKED = 1;
}

InventoryDataManager::InventoryDataManager() : ComponentT(PREFIX, VERSION) {}

std::string InventoryDataManager::CardKey(const std::string& characterName) {
    std::string lower = characterName;
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char may hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::string(INVENTORY_CARDS) + "_" + lower;
}

bool InventoryDataManager::IsCardUnlocked(const std::string& characterName) const {
    // A card never stored reads as 0 and so counts as locked.
    return GetInt(CardKey(characterName), 0) == UNLOCKED;
}

void InventoryDataManager::UnlockCard(const std::string& characterName) {
    // Writing an owned card again would only cost a disk write.
    if (IsCardUnlocked(characterName)) return;
    const bool saved = SetInt(CardKey(characterName), UNLOCKED);
    engine::Trace::Emit("card", [&] { return StoredFields({{"name", characterName}}, saved); });
}

}  // namespace Pendra
