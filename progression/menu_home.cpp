#include "progression/menu_home.h"

#include "core/utils.h"

namespace Pendra {

void MenuHome::Display() {
    Utils::SetScreenShown(*this, "MenuHome", true);
}

void MenuHome::Hide() {
    Utils::SetScreenShown(*this, "MenuHome", false);
}

}  // namespace Pendra
