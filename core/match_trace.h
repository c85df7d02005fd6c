#pragma once
// Writes what the match announces into the run's trace, one line an event.
// Every event and field name of the match's lines is here; the line of a
// message is written by the screen that shows it, by the name given here.

#include "core/match_events.h"
#include "engine/core/scene_object.h"

namespace Pendra {

class MatchTrace : public engine::ComponentT<MatchTrace> {
public:
    static constexpr const char* MAP_STATE = "map_state";
    static constexpr const char* ROUND = "round";
    static constexpr const char* DEAL = "deal";
    static constexpr const char* OFFERS = "offers";
    static constexpr const char* ASK = "ask";
    static constexpr const char* GUESS = "guess";
    static constexpr const char* ANSWER = "answer";
    static constexpr const char* DROP = "drop";
    static constexpr const char* MESSAGE = "message";
    static constexpr const char* MATCH_END = "match_end";

    static const char* SideName(MatchEvent::Side side);

    // Listens to every event of `events` that the trace records.
    void Listen(MatchEvents& events);

    void StateChanged(const MatchEvent::StateChanged& event) const;
    void RoundStarted(const MatchEvent::RoundStarted& event) const;
    void Dealt(const MatchEvent::Dealt& event) const;
    void Offered(const MatchEvent::Offered& event) const;
    void Asked(const MatchEvent::Asked& event) const;
    void Guessed(const MatchEvent::Guessed& event) const;
    void Answered(const MatchEvent::Answered& event) const;
    void Dropped(const MatchEvent::Dropped& event) const;
    void Ended(const MatchEvent::Ended& event) const;
};

}  // namespace Pendra
