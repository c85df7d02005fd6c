/*
 * Keeps the day count and the last counted date in the saved data, and moves both on when the date
 * has changed.
 */
#include "progression/daily_popup_data_manager.h"

#include <cstdio>

#include "engine/core/engine.h"

namespace Pendra {

DailyPopupDataManager::DailyPopupDataManager() : ComponentT(PREFIX, VERSION) {}

// Starting from NO_DAY, the first AddDay stores 0.
int DailyPopupDataManager::GetDay() const { return GetInt(DAYS, NO_DAY); }

void DailyPopupDataManager::SetDay(int day) { SetInt(DAYS, day); }

void DailyPopupDataManager::SetDayName(const std::string& day) { SetString(DAY_NAME, day); }

std::string DailyPopupDataManager::Today() {
    engine::LocalDate date;
    const engine::Devices& devices = engine::GetDevices();
    if (devices.clock) {
        date = devices.clock->Today();
    } else {
        engine::Log::Error("Daily popup: no device clock; the day is counted as 01/01");
    }
    // The 5th of March becomes "03/05"; AddDay compares this text, so changing its format would
    // count the current day again.
    char text[16];
    std::snprintf(text, sizeof text, "%02d/%02d", date.month, date.day);
    return text;
}

bool DailyPopupDataManager::AddDay() {
    const std::string today = Today();
    if (GetString(DAY_NAME, "") == today) return false;
    SetDay(GetDay() + 1);
    SetDayName(today);
    return true;
}

}  // namespace Pendra
