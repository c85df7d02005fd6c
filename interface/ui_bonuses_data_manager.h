#pragma once
// The stored count of each one-shot bonus, kept between launches.

#include <string>

#include "engine/core/scene_object.h"
#include "services/a_data_manager.h"

namespace Pendra {

class UIBonusesDataManager : public engine::ComponentT<UIBonusesDataManager, ADataManager> {
public:
    static constexpr const char* BONUS = "BONUS";
    // Set once the player has seen what each bonus does.
    static constexpr const char* HINTS_SEEN = "HINTS_SEEN";

    UIBonusesDataManager();

    // Stores `nb` for `k` unless a count is stored already.
    void InitBonus(const std::string& k, int nb);
    // 0 when nothing is stored.
    int GetBonus(const std::string& k) const;
    // `reason` says where they came from in the trace ("gift", "ad", "refund").
    void AddBonus(const std::string& k, int nb, const std::string& reason);
    // Never below 0.
    void ConsumeBonus(const std::string& k);
    bool HintsSeen() const;
    void SetHintsSeen();

private:
    void Store(const std::string& k, int count, const std::string& reason);
};

}  // namespace Pendra
