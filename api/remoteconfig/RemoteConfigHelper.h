// RemoteConfigHelper: the value the remote configuration service holds for a key (fetched and
// activated, else the registered default), read as the kind asked for. Text that does not
// convert reads false / 0.
#pragma once

#include <string>
#include <string_view>

namespace API::RemoteConfig {

class RemoteConfigHelper {
 public:
  static bool GetBool(std::string_view key);
  // The 64-bit reading held within the range of int.
  static int GetInt(std::string_view key);
  static float GetFloat(std::string_view key);
  static std::string GetString(std::string_view key);
  // The service holds a value or a default for the key.
  static bool Has(std::string_view key);
};

}  // namespace API::RemoteConfig
