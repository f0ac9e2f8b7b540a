#include "orvextension/StoredSettingsExtension.h"

#include <cstdint>

#include "engine/core/detail/Json.h"
#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"

namespace OrvExtension {

std::string JsonDateTime::ToJson() const { return engine::Json{{"value", value}}.dump(); }

bool JsonDateTime::FromJson(std::string_view text, JsonDateTime& out) {
  // A stored date is one small object: anything much larger or deeper is not one.
  std::string error;
  auto parsed = engine::ParseOutsideJson(text, "stored date-time", &error, engine::JsonLimits{4096, 2});
  if (!parsed || !parsed->is_object()) return false;
  auto it = parsed->find("value");
  if (it == parsed->end() || !it->is_number_integer()) return false;
  // Past the signed 64-bit range, or ticks past the last day of year 9999: a damaged value.
  // Read as that last day it would stand in the future and stop the day count for good.
  if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX)) return false;
  const int64_t value = it->get<int64_t>();
  if (static_cast<int64_t>(static_cast<uint64_t>(value) & 0x3FFF'FFFF'FFFF'FFFFULL) > engine::DateTime::MaxTicks) return false;
  out.value = value;
  return true;
}

void StoredSettingsExtension::SetBool(std::string_view key, bool value) { engine::PlayerPrefs::SetInt(key, value ? 1 : 0); }

bool StoredSettingsExtension::GetBool(std::string_view key, bool defaultValue) {
  return engine::PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1;
}

void StoredSettingsExtension::SetDateTime(std::string_view key, const engine::DateTime& value) {
  engine::PlayerPrefs::SetString(key, JsonDateTime(value).ToJson());
}

engine::DateTime StoredSettingsExtension::GetDateTime(std::string_view key, const engine::DateTime& defaultValue) {
  std::string text = engine::PlayerPrefs::GetString(key, "");
  if (text.empty()) return defaultValue;
  JsonDateTime stored;
  if (!JsonDateTime::FromJson(text, stored)) {
    engine::Log::Warning(engine::Str("StoredSettings: '", key, "' holds no date-time (", text.substr(0, 80), text.size() > 80 ? "..." : "", "); using the default"));
    return defaultValue;
  }
  return stored;
}

}  // namespace OrvExtension
