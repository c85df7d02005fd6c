#pragma once
// One table of a tournament round: two boards facing each other and the
// challengers seated at them. The player's table seats one challenger and the
// match drives it; every other table seats two, who play a short automatic
// match against each other with random eliminations once started.

#include "core/pd_behaviour.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class Board;
class Challenger;

class Table : public engine::ComponentT<Table, PDBehaviour> {
public:
    static constexpr float PLAY_DELAY_MIN = 0.1f;
    static constexpr float PLAY_DELAY_MAX = 2.0f;
    static constexpr float TURN_DELAY_MAX = 1.0f;
    static constexpr float ELIMINATION_DELAY = 2.0f;
    static constexpr float END_DELAY = 0.3f;
    static constexpr int MAX_ELIMINATIONS = 3;
    static constexpr const char* SEAT1_NAME = "challengerPos1";
    static constexpr const char* SEAT2_NAME = "challengerPos2";

    // The board on the player's side; at the player's table, the player's.
    engine::Ref<Board> playerBoard;
    // The board on the first challenger's side.
    engine::Ref<Board> challengerBoard;
    // The seats; found by name when left unwired.
    engine::Ref<engine::SceneObject> challengerPos1;
    engine::Ref<engine::SceneObject> challengerPos2;
    // The table where the player plays; the map sets it before seating.
    bool isPlayerTable = false;

    engine::Ref<Challenger> challenger1;
    engine::Ref<Challenger> challenger2;
    bool isPlaying() const { return _isPlaying; }

    // Seats the challengers (once).
    virtual void Reset();
    void LoadCharacters();
    // Starts the automatic match of a seated table.
    void Play();
    // Deals both boards and gives each challenger the card it holds up.
    void LoadBoards();
    // One turn of the automatic match: `a` asks, `b` answers.
    void Turn(const engine::Ref<Challenger>& a, const engine::Ref<Challenger>& b);

    void Awake() override;

private:
    engine::Ref<Challenger> Seat(const engine::Ref<engine::SceneObject>& seat, const char* seatName);
    void Eliminate(const engine::Ref<Challenger>& a, const engine::Ref<Challenger>& b);
    void NameBoardsForTrace() const;

    bool _isPlaying = false;
};

}  // namespace Pendra
