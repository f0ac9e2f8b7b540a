/*
 * Reads one key from the remote configuration service and converts it to the type the caller
 * wants, narrowing the service's 64-bit and double readings to int and float without leaving their
 * range.
 */
#include "api/remoteconfig/RemoteConfigHelper.h"

#include <algorithm>
#include <limits>

#include "engine/services/remoteconfig/RemoteConfig.h"

namespace API::RemoteConfig {

bool RemoteConfigHelper::GetBool(std::string_view key) { return engine::RemoteConfig::GetValue(key).BoolValue(); }

int RemoteConfigHelper::GetInt(std::string_view key) {
  // Held, not wrapped: a value past the range must not turn into an unrelated number.
  const int64_t v = engine::RemoteConfig::GetValue(key).LongValue();
  // 3000000000 reads as 2147483647, the largest int.
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float RemoteConfigHelper::GetFloat(std::string_view key) {
  const double v = engine::RemoteConfig::GetValue(key).DoubleValue();
  const double limit = std::numeric_limits<float>::max();
  // Converting a double outside float's range is undefined, so it is held at the largest finite
  // float of its sign first.
  return static_cast<float>(std::clamp(v, -limit, limit));
}

std::string RemoteConfigHelper::GetString(std::string_view key) { return engine::RemoteConfig::GetValue(key).text; }

// Lets RemoteConfigManager::SetData leave a member alone when the service knows nothing of its
// key.
bool RemoteConfigHelper::Has(std::string_view key) { return engine::RemoteConfig::HasKey(key); }

}  // namespace API::RemoteConfig
