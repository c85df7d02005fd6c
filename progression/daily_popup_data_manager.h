#pragma once
// The daily character's store: how many distinct calendar days the game was
// started on (minus one), and the local date of the last counted day.

#include <string>

#include "engine/core/scene_object.h"
#include "services/a_data_manager.h"

namespace Pendra {

class DailyPopupDataManager : public engine::ComponentT<DailyPopupDataManager, ADataManager> {
public:
    static constexpr const char* PREFIX = "UIDailyPopup";
    static constexpr int VERSION = 1;
    static constexpr const char* DAYS = "DAYS";
    static constexpr const char* DAY_NAME = "DAY_NAME";
    // Before the first start ever.
    static constexpr int NO_DAY = -1;

    DailyPopupDataManager();

    int GetDay() const;
    void SetDay(int day);
    // Counts today when it differs from the last counted day (any difference:
    // a clock set back is a new day too). True when a day was counted.
    bool AddDay();

    // The device's local date as "MM/dd"; "01/01" without a clock.
    static std::string Today();

private:
    void SetDayName(const std::string& day);
};

}  // namespace Pendra
