#include "progression/menu_money.h"

#include "core/utils.h"

namespace Pendra {

void MenuMoney::Display() {
    Utils::SetScreenShown(*this, "MenuMoney", true);
}

void MenuMoney::Hide() {
    Utils::SetScreenShown(*this, "MenuMoney", false);
}

}  // namespace Pendra
