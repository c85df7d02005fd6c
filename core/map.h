#pragma once
// One tournament map object: the tables of its rounds and the match the
// player plays at the player's table.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Board;

class Map : public engine::ComponentT<Map, PDBehaviour> {
public:
    enum class States { None = 0, Starting = 1, Answering = 2, Showing = 3, End = 4 };
    static const char* StateName(States state);

    // The player's board at the player's table.
    engine::Ref<Board> boardPlayer;
    // The player won the match.
    bool didWin = false;

    States state() const { return _state; }
    // Runs the state's entry; assigning the current state changes nothing.
    virtual void SetState(States value);

private:
    States _state = States::None;
};

}  // namespace Pendra
