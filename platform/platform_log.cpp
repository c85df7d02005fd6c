/*
 * Each function hands its message unchanged to the engine's log, at the level its name gives.
 */
#include "platform/platform_log.h"

#include "engine/core/log.h"

namespace platform {

void LogInfo(std::string_view message) { engine::Log::Info(message); }
void LogWarning(std::string_view message) { engine::Log::Warning(message); }
void LogError(std::string_view message) { engine::Log::Error(message); }

}  // namespace platform
