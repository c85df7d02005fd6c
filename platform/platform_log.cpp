#include "platform/platform_log.h"

#include <cstdio>
#include <string>

namespace platform {

namespace {
void Write(const char* level, std::string_view message) {
    std::fprintf(stderr, "[%s] %.*s\n", level, static_cast<int>(message.size()), message.data());
}
}  // namespace

void LogInfo(std::string_view message) { Write("info", message); }
void LogWarning(std::string_view message) { Write("warning", message); }
void LogError(std::string_view message) { Write("error", message); }

}  // namespace platform
