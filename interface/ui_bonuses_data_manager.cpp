/*
 * Keeps each bonus count as an integer under BONUS plus its key; every count change goes through
 * Store, which writes and traces it.
 */
#include "interface/ui_bonuses_data_manager.h"

#include <algorithm>

#include "engine/core/trace.h"

namespace Pendra {

UIBonusesDataManager::UIBonusesDataManager() : ComponentT("UIBonuses", 1) {}

void UIBonusesDataManager::InitBonus(const std::string& k, int nb) {
    // Tests for the key, not the count, so a bonus spent down to 0 is not given again.
    if (HasKey(BONUS + k)) return;
    Store(k, nb, "init");
}

int UIBonusesDataManager::GetBonus(const std::string& k) const { return GetInt(BONUS + k, 0); }

void UIBonusesDataManager::AddBonus(const std::string& k, int nb, const std::string& reason) {
    Store(k, GetBonus(k) + nb, reason);
}

void UIBonusesDataManager::ConsumeBonus(const std::string& k) { Store(k, std::max(GetBonus(k) - 1, 0), "spend"); }

bool UIBonusesDataManager::HintsSeen() const { return GetInt(HINTS_SEEN, 0) == 1; }

void UIBonusesDataManager::SetHintsSeen() { SetInt(HINTS_SEEN, 1); }

void UIBonusesDataManager::Store(const std::string& k, int count, const std::string& reason) {
    SetInt(BONUS + k, count);
    // The traced count is the new total: adding 2 to 1 emits 3.
    engine::Trace::Emit("bonus",
                        [&] { return engine::TraceFields{{"count", count}, {"key", k}, {"reason", reason}}; });
}

}  // namespace Pendra
