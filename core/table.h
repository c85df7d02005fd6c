#pragma once
// One table of a tournament round: two boards facing each other.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Board;

class Table : public engine::ComponentT<Table, PDBehaviour> {
public:
    // The table where the player plays.
    bool isPlayerTable = false;
    engine::Ref<Board> playerBoard;
    engine::Ref<Board> challengerBoard;

    // Deals both boards.
    virtual void Reset();
};

}  // namespace Pendra
