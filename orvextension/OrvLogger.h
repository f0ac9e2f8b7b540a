// OrvLogger: log lines wrapped in colour markup, "<color=#RRGGBB>content</color>".
#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"

namespace OrvExtension {

class OrvLogger {
 public:
  static std::string Colored(std::string_view content, const engine::Color& colour);
  static void Log(std::string_view content, const engine::Color& colour);
  static void Log(std::string_view content);
  static void LogWarning(std::string_view content);
  static void LogError(std::string_view content);
};

}  // namespace OrvExtension
