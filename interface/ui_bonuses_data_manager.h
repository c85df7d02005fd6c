#pragma once
// The stored count of each one-shot bonus, kept between launches.

#include <string>

#include "engine/core/scene_object.h"
#include "progression/a_data_manager.h"

namespace Pendra {

class UIBonusesDataManager : public engine::ComponentT<UIBonusesDataManager, ADataManager> {
public:
    static constexpr const char* BONUS = "BONUS";

    UIBonusesDataManager();

    // Stores `nb` for `k` unless a count is stored already.
    void InitBonus(const std::string& k, int nb);
    // 0 when nothing is stored.
    int GetBonus(const std::string& k) const;
    void AddBonus(const std::string& k, int nb);
    // Never below 0.
    void ConsumeBonus(const std::string& k);

private:
    void Store(const std::string& k, int count);
};

}  // namespace Pendra
