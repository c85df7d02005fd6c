#include "interface/my_card.h"

namespace Pendra {

void MyCard::Display() { _displayed = true; }

void MyCard::Hide() {
    if (!_displayed) return;
    _displayed = false;
}

}  // namespace Pendra
