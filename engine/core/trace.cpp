/*
 * Turns game events into JSON lines and sends them to an observer, a file or a list in memory.
 * Trace::Emit takes the time and frame from the current world's clock and hands the event to that
 * world's TraceWriter, which builds the line. Opening a file or memory closes the earlier one
 * first, so at most one of the two is in use.
 */
#include "engine/core/trace.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

bool TraceWriter::OpenFile(const std::string& path) {
    // ofstream::open fails on a stream that is still open.
    Close();
    file_.open(path, std::ios::out | std::ios::trunc);
    if (!file_) {
        Log::Error("Trace: cannot write " + path);
        return false;
    }
    path_ = path;
    toMemory_ = false;
    open_ = true;
    return true;
}

void TraceWriter::OpenMemory() {
    Close();
    // Cleared here and not in Close, so the lines stay readable after closing.
    lines_.clear();
    toMemory_ = true;
    open_ = true;
}

void TraceWriter::Close() {
    if (!open_) return;
    if (file_.is_open()) {
        file_.flush();
        file_.close();
    }
    open_ = false;
}

void TraceWriter::Write(std::string_view ev, const TraceFields& fields, double t, long long frame) {
    if (!IsOpen()) return;
    ++written_;
    TraceFields line = TraceFields::object();
    // Microseconds are plenty, and keep 1/30 s steps readable ("0.1", not "0.10000000521").
    line["t"] = std::round(t * 1e6) / 1e6;
    line["frame"] = frame;
    line["ev"] = std::string(ev);
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            if (key == "t" || key == "frame" || key == "ev") continue;  // the header fields win
            line[key] = value;
        }
    } else if (!fields.is_null()) {
        // A bare value such as 5 becomes "value":5, while null adds nothing.
        line["value"] = fields;
    }
    // Comes before the open_ check because an observer works with no file or memory behind it.
    if (observer_) observer_(line);
    if (!open_) return;
    // Texts from content may hold broken UTF-8: replace rather than throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (toMemory_) {
        lines_.push_back(std::move(text));
        return;
    }
    // One flushed line per event, so a run that dies still leaves its story.
    file_ << text << '\n';
    file_.flush();
}

std::vector<nlohmann::ordered_json> TraceWriter::events() const {
    std::vector<nlohmann::ordered_json> out;
    out.reserve(lines_.size());
    // With exceptions off, a line that fails to parse gives a discarded value.
    for (const auto& line : lines_) out.push_back(nlohmann::ordered_json::parse(line, nullptr, false));
    return out;
}

bool Trace::IsOpen() {
    const World* world = World::Current();
    return world && world->trace().IsOpen();
}

void Trace::Emit(std::string_view ev, const TraceFields& fields) {
    World* world = World::Current();
    if (!world || !world->trace().IsOpen()) return;
    world->trace().Write(ev, fields, world->clock().timeExact(), world->clock().frameCount());
}

}  // namespace engine
