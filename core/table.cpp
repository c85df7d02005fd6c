#include "core/table.h"

#include "core/board.h"

namespace Pendra {

void Table::Reset() {
    if (playerBoard) playerBoard->Reset();
    if (challengerBoard) challengerBoard->Reset();
}

}  // namespace Pendra
