#include "progression/inventory_data_manager.h"

#include <algorithm>
#include <cctype>

namespace Pendra {

namespace {
constexpr int UNLOCKED = 1;
}

InventoryDataManager::InventoryDataManager() : ComponentT(PREFIX, VERSION) {}

std::string InventoryDataManager::CardKey(const std::string& characterName) {
    std::string lower = characterName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::string(INVENTORY_CARDS) + "_" + lower;
}

bool InventoryDataManager::IsCardUnlocked(const std::string& characterName) const {
    return GetInt(CardKey(characterName), 0) == UNLOCKED;
}

void InventoryDataManager::UnlockCard(const std::string& characterName) {
    // Writing an owned card again would only cost a disk write.
    if (IsCardUnlocked(characterName)) return;
    SetInt(CardKey(characterName), UNLOCKED);
}

}  // namespace Pendra
