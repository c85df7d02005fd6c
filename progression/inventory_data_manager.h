#pragma once
// The collection's store: which character cards the player owns. A card is
// owned when the int under "INVENTORY_CARDS_" + the lower-case character name
// is 1; nothing ever locks a card again.

#include <string>

#include "engine/core/scene_object.h"
#include "services/a_data_manager.h"

namespace Pendra {

class InventoryDataManager : public engine::ComponentT<InventoryDataManager, ADataManager> {
public:
    static constexpr const char* PREFIX = "INVENTORY";
    static constexpr int VERSION = 1;
    static constexpr const char* INVENTORY_CARDS = "INVENTORY_CARDS";

    InventoryDataManager();

    bool IsCardUnlocked(const std::string& characterName) const;
    void UnlockCard(const std::string& characterName);

    // The logical key of a card ("INVENTORY_CARDS_baby").
    static std::string CardKey(const std::string& characterName);
};

}  // namespace Pendra
