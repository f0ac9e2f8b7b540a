// Typed access to the stored settings: booleans as 1/0, date-times as the JSON text
// {"value":N} of their 64-bit form, whole records as JSON text. Every read goes to the
// store and every write goes to it at once; nothing is cached. A key table declares each
// setting once, with its type and default, as a StoredSetting (below).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/DateTime.h"
#include "engine/core/JsonUtility.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace OrvExtension {

// The stored form of a date-time: its 64-bit binary form in one member "value".
struct JsonDateTime {
  int64_t value = 0;
  JsonDateTime() = default;
  JsonDateTime(const engine::DateTime& d) : value(d.ToBinary()) {}
  operator engine::DateTime() const { return engine::DateTime::FromBinary(value); }
  std::string ToJson() const;
  // False (and `out` unchanged) for text that is not such an object, or whose ticks lie
  // outside the calendar (past 9999-12-31).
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
    engine::PlayerPrefs::SetString(key, engine::JsonUtility::ToJson(value));
  }
  // An empty or missing text reads `defaultValue`; so does unreadable text (logged), so that
  // a damaged value never half-fills a record. Fields the text lacks keep their defaults.
  template <class T>
  static T GetValue(std::string_view key, const T& defaultValue) {
    std::string text = engine::PlayerPrefs::GetString(key, "");
    if (text.empty()) return defaultValue;
    T record = defaultValue;
    if (!engine::JsonUtility::FromJson(text, record, key)) {
      engine::Log::Warning(engine::Str("StoredSettings: '", key, "' holds no readable record; using the default"));
      return defaultValue;
    }
    return record;
  }
};

// One stored setting: its key, its type and its default, declared once as a line of a key
// table. Integers, floats and strings go to the store as they are, the other kinds in the
// forms above. It converts to its key for code that needs the key itself (a transaction, a
// test).
template <class T>
struct StoredSetting {
  const char* key;
  T defaultValue{};

  operator std::string_view() const { return key; }
  T Get() const { return Get(defaultValue); }
  // Reads `fallback` instead of the table's default when nothing (readable) is stored.
  T Get(const T& fallback) const {
    using Typed = StoredSettingsExtension;
    if constexpr (std::is_same_v<T, bool>) return Typed::GetBool(key, fallback);
    else if constexpr (std::is_same_v<T, int>) return engine::PlayerPrefs::GetInt(key, fallback);
    else if constexpr (std::is_same_v<T, float>) return engine::PlayerPrefs::GetFloat(key, fallback);
    else if constexpr (std::is_same_v<T, std::string>) return engine::PlayerPrefs::GetString(key, fallback);
    else if constexpr (std::is_same_v<T, engine::DateTime>) return Typed::GetDateTime(key, fallback);
    else return Typed::GetValue<T>(key, fallback);
  }
  void Set(const T& value) const {
    using Typed = StoredSettingsExtension;
    if constexpr (std::is_same_v<T, bool>) Typed::SetBool(key, value);
    else if constexpr (std::is_same_v<T, int>) engine::PlayerPrefs::SetInt(key, value);
    else if constexpr (std::is_same_v<T, float>) engine::PlayerPrefs::SetFloat(key, value);
    else if constexpr (std::is_same_v<T, std::string>) engine::PlayerPrefs::SetString(key, value);
    else if constexpr (std::is_same_v<T, engine::DateTime>) Typed::SetDateTime(key, value);
    else Typed::SetValue<T>(key, value);
  }
};

namespace StoredSettingsKeys {
inline const StoredSetting<bool> CAN_VIBRATE{"can_vibrate", true};
// Prefixes: the mixer group's name follows (OrvAudioSettings).
inline constexpr const char* IS_AUDIO_ON = "is_audio_on_";
inline constexpr const char* AUDIO_VOLUMN = "audio_volumn_";
inline const StoredSetting<bool> IS_RATED_APP{"is_rated_app", false};
// 0001-01-01 (unspecified kind) when never stored.
inline const StoredSetting<engine::DateTime> LAST_TIME_LOGIN{"last_time_login", engine::DateTime()};
inline const StoredSetting<int> DAY_LOGIN{"day_login", 0};
inline const StoredSetting<int> RATE_COUNT{"rate_count", 0};
}  // namespace StoredSettingsKeys

}  // namespace OrvExtension
