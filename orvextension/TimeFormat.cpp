/*
 * Compares date-times by calendar day and turns a count of seconds into zero-padded clock text,
 * the hour form building on the minute form.
 */
#include "orvextension/TimeFormat.h"

#include <string>

namespace OrvExtension {

bool DateTimeExtension::IsDayAfter(const engine::DateTime& current, const engine::DateTime& compare) {
  if (current.Year() != compare.Year()) return current.Year() > compare.Year();
  if (current.Month() != compare.Month()) return current.Month() > compare.Month();
  return current.Day() > compare.Day();
}

std::string DateTimeExtension::GetMinuteFormat(int second) {
  // Minutes are not wrapped at 60: 3725 gives "62:05".
  return StringExtension::FillBefore(std::to_string(second / 60), "0", 2) + ":" +
         StringExtension::FillBefore(std::to_string(second % 60), "0", 2);
}

// The cast drops the fraction, so 59.9 reads "00:59".
std::string DateTimeExtension::ToMinuteFormat(float second) { return GetMinuteFormat(static_cast<int>(second)); }

std::string DateTimeExtension::GetHourFormat(int second) {
  // 3725 gives 1 hour and passes on 125, hence "01:02:05".
  return StringExtension::FillBefore(std::to_string(second / 3600), "0", 2) + ":" + GetMinuteFormat(second % 3600);
}

std::string DateTimeExtension::GetHourFormat(float second) { return GetHourFormat(static_cast<int>(second)); }

std::string StringExtension::FillBefore(std::string_view str, std::string_view fill, int maxLength) {
  std::string result;
  // Text already maxLength long or longer skips the loop and comes back uncut.
  for (int i = static_cast<int>(str.size()); i < maxLength; ++i) result += fill;
  result += str;
  return result;
}

}  // namespace OrvExtension
