#include "progression/menu_win.h"

#include "core/utils.h"

namespace Pendra {

void MenuWin::Display() {
    Utils::SetScreenShown(*this, "MenuWin", true);
}

void MenuWin::Hide() {
    Utils::SetScreenShown(*this, "MenuWin", false);
}

}  // namespace Pendra
