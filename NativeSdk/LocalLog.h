#pragma once
// The stand-in's log lines, all starting with "[TrelvoSDK-local] ". Nothing from the config's
// secrets is ever passed here.
#include <string>
#include <string_view>

#include "core/Log.h"

namespace nativesdk {

inline constexpr std::string_view LogPrefix = "[TrelvoSDK-local] ";

inline void LogInfo(std::string_view text) { engine::Log::Info(std::string(LogPrefix) + std::string(text)); }
inline void LogWarning(std::string_view text) { engine::Log::Warning(std::string(LogPrefix) + std::string(text)); }
inline void LogError(std::string_view text) { engine::Log::Error(std::string(LogPrefix) + std::string(text)); }

}  // namespace nativesdk
