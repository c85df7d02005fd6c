#pragma once
// The engine's log: information, warnings and errors, sent to sinks. By
// default lines go to stderr; a test world captures them instead. Game code
// writes `engine::Log::Error("...")`; the line goes to the current world's
// logger, or to stderr when no world exists.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel level);

struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;
using LogSinkId = int;

class Logger {
public:
    Logger();

    LogSinkId AddSink(LogSink sink);
    void RemoveSink(LogSinkId id);
    // The stderr sink that every logger starts with.
    void SetStderr(bool on) { toStderr_ = on; }
    bool toStderr() const { return toStderr_; }

    void Write(LogLevel level, std::string_view text);

private:
    struct Entry {
        LogSinkId id;
        LogSink sink;
    };
    std::vector<Entry> sinks_;
    LogSinkId nextId_ = 1;
    bool toStderr_ = true;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);
};

}  // namespace engine
