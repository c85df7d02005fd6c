/*
 * Keeps the key count as one integer setting, clamped to 0 through MAX_KEY on reading and before
 * each write, which Store also traces.
 */
#include "progression/ui_keys_data_manager.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/trace.h"

namespace Pendra {

UIKeysDataManager::UIKeysDataManager() : ComponentT(PREFIX, VERSION) {}

int UIKeysDataManager::GetKeys() const {
    // A hand-edited settings file cannot give more keys than a player can hold.
    return std::clamp(GetInt(KEYS, 0), 0, MAX_KEY);
}

int UIKeysDataManager::GetKeysShown() const { return std::clamp(GetIntPolled(KEYS, 0, _keysShown), 0, MAX_KEY); }

void UIKeysDataManager::AddKey() { Store(std::min(GetKeys() + 1, MAX_KEY)); }

void UIKeysDataManager::AddKeys(int nb) {
    // Adding in 64 bits keeps a huge nb from overflowing before the clamp: 2 keys plus 3 stores 3,
    // and 0 plus -1 stores 0.
    const std::int64_t sum = static_cast<std::int64_t>(GetKeys()) + nb;
    Store(static_cast<int>(std::clamp<std::int64_t>(sum, 0, MAX_KEY)));
}

void UIKeysDataManager::RemoveKey() { Store(std::max(GetKeys() - 1, 0)); }

void UIKeysDataManager::Store(int count) {
    const bool saved = SetInt(KEYS, count);
    engine::Trace::Emit("keys", [&] { return StoredFields({{"count", count}}, saved); });
}

}  // namespace Pendra
