// Typed access to the stored settings: booleans as 1/0, date-times as the JSON text
// {"value":N} of their 64-bit form, whole records as JSON text. Every read goes to the
// store and every write goes to it at once; nothing is cached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/DateTime.h"
#include "engine/core/JsonUtility.h"
#include "engine/core/Log.h"

namespace OrvExtension {

// The stored form of a date-time: its 64-bit binary form in one member "value".
struct JsonDateTime {
  int64_t value = 0;
  JsonDateTime() = default;
  JsonDateTime(const engine::DateTime& d) : value(d.ToBinary()) {}
  operator engine::DateTime() const { return engine::DateTime::FromBinary(value); }
  std::string ToJson() const;
  // False (and `out` unchanged) for text that is not such an object.
  static bool FromJson(std::string_view text, JsonDateTime& out);
};

class StoredSettingsExtension {
 public:
  static void SetBool(std::string_view key, bool value);
  // True only when the stored integer is 1; a missing key reads `defaultValue`.
  static bool GetBool(std::string_view key, bool defaultValue);
  static void SetDateTime(std::string_view key, const engine::DateTime& value);
  // An empty, missing or unreadable text reads `defaultValue` (unreadable text is logged).
  static engine::DateTime GetDateTime(std::string_view key, const engine::DateTime& defaultValue);

  // Whole records (types with void Reflect(engine::FieldVisitor&)) as the engine's JSON text.
  template <class T>
  static void SetValue(std::string_view key, const T& value) {
    SetString(key, engine::JsonUtility::ToJson(value));
  }
  // An empty or missing text reads `defaultValue`; so does unreadable text (logged), so that
  // a damaged value never half-fills a record. Fields the text lacks keep their defaults.
  template <class T>
  static T GetValue(std::string_view key, const T& defaultValue) {
    std::string text = GetString(key);
    if (text.empty()) return defaultValue;
    T record = defaultValue;
    if (!engine::JsonUtility::FromJson(text, record, key)) {
      engine::Log::Warning(engine::Str("StoredSettings: '", key, "' holds no readable record; using the default"));
      return defaultValue;
    }
    return record;
  }

 private:
  // Kept out of this header so that it needs no storage include.
  static void SetString(std::string_view key, const std::string& value);
  static std::string GetString(std::string_view key);
};

namespace StoredSettingsKeys {
inline constexpr const char* CAN_VIBRATE = "can_vibrate";
inline constexpr const char* IS_AUDIO_ON = "is_audio_on_";
inline constexpr const char* AUDIO_VOLUMN = "audio_volumn_";
inline constexpr const char* IS_RATED_APP = "is_rated_app";
inline constexpr const char* LAST_TIME_LOGIN = "last_time_login";
inline constexpr const char* DAY_LOGIN = "day_login";
inline constexpr const char* RATE_COUNT = "rate_count";
}  // namespace StoredSettingsKeys

}  // namespace OrvExtension
