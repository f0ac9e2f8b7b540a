/*
 * Passes lines to the engine log at info, warning or error level. Only the overload with a colour
 * changes the text, wrapping it through Colored first, and it logs at info level.
 */
#include "orvextension/OrvLogger.h"

#include "engine/core/Log.h"

namespace OrvExtension {

std::string OrvLogger::Colored(std::string_view content, const engine::Color& colour) {
  return engine::Str("<color=#", colour.ToHexRGB(), ">", content, "</color>");
}

void OrvLogger::Log(std::string_view content, const engine::Color& colour) { engine::Log::Info(Colored(content, colour)); }
void OrvLogger::Log(std::string_view content) { engine::Log::Info(content); }
void OrvLogger::LogWarning(std::string_view content) { engine::Log::Warning(content); }
void OrvLogger::LogError(std::string_view content) { engine::Log::Error(content); }

}  // namespace OrvExtension
