/*
 * Turns match events into trace lines: each handler picks the fields of one event type and passes
 * them to engine::Trace::Emit under a name constant from the header. Listen connects the handlers
 * to a MatchEvents. The handlers are const and keep no state, so a line depends on its event
 * alone. Their field lists are lambdas that capture the event by reference, so they are valid only
 * while the handler runs.
 */
#include "core/match_trace.h"

#include "engine/core/trace.h"

namespace Pendra {

namespace {

// `method` of the trace as the listener of E.
template <class E>
void Hear(MatchEvents& events, MatchTrace& trace, void (MatchTrace::*method)(const E&) const) {
    // The lambda stores only the member pointer and gets the trace back as `t`, so it holds no
    // pointer to the component itself.
    events.Subscribe<E, MatchTrace>(trace, [method](MatchTrace& t, const E& event) { (t.*method)(event); });
}

}  // namespace

// Whatever is not Player reads as "challenger", so a further side would need its own branch.
const char* MatchTrace::SideName(MatchEvent::Side side) {
    return side == MatchEvent::Side::Player ? "player" : "challenger";
}

// E is deduced from each handler's parameter type, which picks the event to subscribe to. A new
// event needs both a handler and a line here.
void MatchTrace::Listen(MatchEvents& events) {
    Hear(events, *this, &MatchTrace::StateChanged);
    Hear(events, *this, &MatchTrace::RoundStarted);
    Hear(events, *this, &MatchTrace::Dealt);
    Hear(events, *this, &MatchTrace::Offered);
    Hear(events, *this, &MatchTrace::Asked);
    Hear(events, *this, &MatchTrace::Guessed);
    Hear(events, *this, &MatchTrace::Answered);
    Hear(events, *this, &MatchTrace::Dropped);
    Hear(events, *this, &MatchTrace::Ended);
}

void MatchTrace::StateChanged(const MatchEvent::StateChanged& event) const {
    engine::Trace::Emit(MAP_STATE, [&] {
        return engine::TraceFields{{"from", Map::StateName(event.from)}, {"to", Map::StateName(event.to)}};
    });
}

void MatchTrace::RoundStarted(const MatchEvent::RoundStarted& event) const {
    engine::Trace::Emit(ROUND, [&] {
        return engine::TraceFields{{"map", event.map}, {"round", event.round}, {"name", event.name}};
    });
}

void MatchTrace::Dealt(const MatchEvent::Dealt& event) const {
    engine::Trace::Emit(DEAL, [&] {
        return engine::TraceFields{{"board", event.board}, {"characters", event.characters}, {"secret", event.secret}};
    });
}

void MatchTrace::Offered(const MatchEvent::Offered& event) const {
    engine::Trace::Emit(OFFERS, [&] { return engine::TraceFields{{"questions", event.names}}; });
}

void MatchTrace::Asked(const MatchEvent::Asked& event) const {
    engine::Trace::Emit(ASK, [&] {
        engine::TraceFields fields{
            {"side", SideName(event.side)}, {"question", event.question}, {"answer", event.answer}};
        // An unset target or ratio leaves its key out of the line rather than writing an empty
        // value, so a reader of the trace must test for the key.
        if (event.target) fields["target"] = *event.target;
        if (event.ratio) fields["ratio"] = *event.ratio;
        return fields;
    });
}

void MatchTrace::Guessed(const MatchEvent::Guessed& event) const {
    engine::Trace::Emit(GUESS, [&] {
        return engine::TraceFields{
            {"side", SideName(event.side)}, {"character", event.character}, {"correct", event.correct}};
    });
}

void MatchTrace::Answered(const MatchEvent::Answered& event) const {
    engine::Trace::Emit(ANSWER,
                        [&] { return engine::TraceFields{{"answer", event.answer}, {"accepted", event.accepted}}; });
}

void MatchTrace::Dropped(const MatchEvent::Dropped& event) const {
    engine::Trace::Emit(DROP, [&] { return engine::TraceFields{{"board", event.board}, {"character", event.character}}; });
}

void MatchTrace::Ended(const MatchEvent::Ended& event) const {
    engine::Trace::Emit(MATCH_END, [&] {
        return engine::TraceFields{{"won", event.won}, {"choices", event.choices}, {"round", event.round}};
    });
}

}  // namespace Pendra
