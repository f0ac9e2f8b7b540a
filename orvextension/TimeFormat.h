// Calendar comparison and the time read-outs of the interface ("01:15", "01:02:05").
#pragma once

#include <string>
#include <string_view>

#include "engine/core/DateTime.h"

namespace OrvExtension {

class DateTimeExtension {
 public:
  // The calendar date of `current` is later than that of `compare` (time of day ignored).
  static bool IsDayAfter(const engine::DateTime& current, const engine::DateTime& compare);
  static std::string GetMinuteFormat(int second);
  static std::string ToMinuteFormat(float second);
  static std::string GetHourFormat(int second);
  static std::string GetHourFormat(float second);
};

class StringExtension {
 public:
  // `fill` repeated (maxLength - length of str) times, then str.
  static std::string FillBefore(std::string_view str, std::string_view fill, int maxLength);
};

}  // namespace OrvExtension
