#pragma once
// The run's trace: one JSON object a line for each game event, with the game
// time `t` (scaled seconds), the `frame` number and the event name `ev`, then
// the event's own fields in the order they were given. Emitting costs nothing
// when no trace is open:
//
//   if (engine::Trace::IsOpen()) engine::Trace::Emit("drop", {{"board", "player"}});
//   engine::Trace::Emit("coins", [&] { return engine::TraceFields{{"delta", d}}; });

#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

using TraceFields = nlohmann::ordered_json;

class TraceWriter {
public:
    TraceWriter() = default;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;
    ~TraceWriter() { Close(); }

    // Opens (truncates) a file; false with a logged error naming it when it
    // cannot be written.
    bool OpenFile(const std::string& path);
    // Keeps the lines in memory (tests read them with lines()).
    void OpenMemory();
    void Close();
    // Open to a file or memory, or watched by an observer.
    bool IsOpen() const { return open_ || static_cast<bool>(observer_); }

    // Sees every event line as it is written, whether or not a file or memory
    // is open (the autoplay's report counts from it); none to stop watching.
    using Observer = std::function<void(const TraceFields& line)>;
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    void Write(std::string_view ev, const TraceFields& fields, double t, long long frame);
    // Lines written so far (to a file, memory or the observer).
    long long written() const { return written_; }

    const std::vector<std::string>& lines() const { return lines_; }
    // The in-memory lines parsed back, for tests.
    std::vector<nlohmann::ordered_json> events() const;

private:
    bool open_ = false;
    bool toMemory_ = false;
    std::string path_;
    std::ofstream file_;
    std::vector<std::string> lines_;
    Observer observer_;
    long long written_ = 0;
};

class Trace {
public:
    static bool IsOpen();
    static void Emit(std::string_view ev, const TraceFields& fields = TraceFields::object());
    // Builds the fields only when a trace is open.
    template <class MakeFields>
        requires std::is_invocable_r_v<TraceFields, MakeFields>
    static void Emit(std::string_view ev, MakeFields&& makeFields) {
        if (IsOpen()) Emit(ev, TraceFields(std::forward<MakeFields>(makeFields)()));
    }
};

}  // namespace engine
