#include "progression/menu_lose.h"

#include "core/utils.h"

namespace Pendra {

void MenuLose::Display() {
    Utils::SetScreenShown(*this, "MenuLose", true);
}

void MenuLose::Hide() {
    Utils::SetScreenShown(*this, "MenuLose", false);
}

}  // namespace Pendra
