/*
 * Rewrites the counter's text on every update from the amount DATAMANAGER gives for display, and
 * leaves it as it stands while either is unset.
 */
#include "progression/menu_money.h"

#include "core/utils.h"
#include "progression/data_manager.h"
#include "services/pd_extensions.h"

namespace Pendra {

void MenuMoney::Display() { Utils::SetScreenShown(*this, "MenuMoney", true); }

void MenuMoney::Hide() { Utils::SetScreenShown(*this, "MenuMoney", false); }

void MenuMoney::Update() {
    if (tMoney && DATAMANAGER) tMoney->text = GameUtils::PdIntegerExtensions::ToDisplay(DATAMANAGER->GetCoinsShown());
}

}  // namespace Pendra
