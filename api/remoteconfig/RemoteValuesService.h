// IRemoteValues: what the game reads of the remote settings: whether the first fetch has
// ended, a remote text by key (the ad rules' record), and the game's tunable values. The app
// provides the remote settings manager behind it; the null service has nothing to wait for and
// answers the values the game ships with.
#pragma once

#include <string>
#include <string_view>

#include "api/remoteconfig/AppRemoteValues.h"
#include "orvextension/Services.h"

namespace API::RemoteConfig {

class IRemoteValues {
 public:
  class Null;
  virtual ~IRemoteValues() = default;
  // The first fetch attempt has ended, fetched or not.
  virtual bool IsFetched() const = 0;
  // The remote text under `key`; "" when there is none.
  virtual std::string GetString(std::string_view key) const = 0;
  virtual AppRemoteValues App() const = 0;
};

class IRemoteValues::Null : public IRemoteValues {
 public:
  bool IsFetched() const override { return true; }
  std::string GetString(std::string_view) const override { return {}; }
  AppRemoteValues App() const override { return {}; }
};

}  // namespace API::RemoteConfig
