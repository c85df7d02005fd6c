#include "progression/daily_popup.h"

#include "core/utils.h"

namespace Pendra {

void DailyPopup::Display() {
    isDisplayed = true;
    Utils::SetScreenShown(*this, "DailyPopup", true);
}

void DailyPopup::Hide() {
    isDisplayed = false;
    Utils::SetScreenShown(*this, "DailyPopup", false);
}

}  // namespace Pendra
