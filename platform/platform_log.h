#pragma once
// One place where the backends write their log lines, so they all reach the
// engine's log the same way (and tests can capture them).

#include <string_view>

namespace platform {

void LogInfo(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);

}  // namespace platform
