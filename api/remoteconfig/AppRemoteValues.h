// AppRemoteValues: the game's remotely tunable values with the defaults they ship with. The
// scene's AppRemoteDatas holds them and binds them to their remote keys.
#pragma once

namespace API::RemoteConfig {

struct AppRemoteValues {
  // The stage clear screen offers the rating prompt at all.
  bool UseRate = true;
  // ... from this many openings on.
  int LevelToRate = 2;
  // Seconds before the fall-help offer, and added for every time it was shown.
  float TimeDelayShowFlyVehicle = 30;
  float TimeDelayShowFlyVehicleIncrease = 30;
  // The play screen swaps its left and right control groups.
  bool SwapPlayLayout = false;
};

}  // namespace API::RemoteConfig
