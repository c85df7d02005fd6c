#include "core/map.h"

#include "engine/core/trace.h"

namespace Pendra {

const char* Map::StateName(States state) {
    switch (state) {
        case States::None: return "None";
        case States::Starting: return "Starting";
        case States::Answering: return "Answering";
        case States::Showing: return "Showing";
        case States::End: return "End";
    }
    return "None";
}

void Map::SetState(States value) {
    if (value == _state) return;
    const States from = _state;
    _state = value;
    engine::Trace::Emit("map_state",
                        [&] { return engine::TraceFields{{"from", StateName(from)}, {"to", StateName(value)}}; });
}

}  // namespace Pendra
