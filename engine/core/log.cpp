/*
 * Turns a log call into one line for stderr and the registered sinks. The static calls pick the
 * current world's logger each time, so the same call can reach different sinks as worlds change.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <string>

#include "engine/core/world.h"

namespace engine {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

Logger::Logger() = default;

LogSinkId Logger::AddSink(LogSink sink) {
    sinks_.push_back({nextId_, std::move(sink)});
    return nextId_++;
}

void Logger::RemoveSink(LogSinkId id) {
    std::erase_if(sinks_, [id](const Entry& e) { return e.id == id; });
}

void Logger::Write(LogLevel level, std::string_view text) {
    // A string_view need not end in a null character; the copy does, which the %s below relies on.
    const LogLine line{level, std::string(text)};
    if (toStderr_) std::fprintf(stderr, "[%s] %s\n", LogLevelName(level), line.text.c_str());
    // A sink may add or remove sinks while it runs.
    const auto sinks = sinks_;
    // A sink removed during this loop still gets the current line, and one added waits for the
    // next.
    for (const auto& entry : sinks) entry.sink(line);
}

void Log::Write(LogLevel level, std::string_view text) {
    if (World* world = World::Current()) {
        world->logger().Write(level, text);
        return;
    }
    static Logger fallback;
    fallback.Write(level, text);
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

}  // namespace engine
