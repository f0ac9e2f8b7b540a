// AppRemoteDatas: the game's remotely tunable values (rating prompt, fall-help offer timing,
// play screen layout). Binds itself to the scene's RemoteConfigManager at creation, when
// there is one; without one the values stay as set here or in the scene.
#pragma once

#include "api/remoteconfig/RemoteValueAttribute.h"
#include "engine/core/Reflect.h"
#include "orvextension/Singleton.h"

namespace API::RemoteConfig {

class AppRemoteDatas : public OrvExtension::Singleton<AppRemoteDatas>, public IRemoteValueTarget {
 public:
  ENGINE_COMPONENT(AppRemoteDatas)
  void Reflect(engine::FieldVisitor& v) override {
    v("UseRate", UseRate);
    v("LevelToRate", LevelToRate);
    v("TimeDelayShowFlyVehicle", TimeDelayShowFlyVehicle);
    v("TimeDelayShowFlyVehicleIncrease", TimeDelayShowFlyVehicleIncrease);
    v("SwapPlayLayout", SwapPlayLayout);
  }
  void RemoteValues(RemoteValueBinder& b) override {
    b.Field(RemoteValueAttribute("use_rate"), UseRate);
    b.Field(RemoteValueAttribute("level_to_rate"), LevelToRate);
    b.Field(RemoteValueAttribute("time_delay_show_fly_vehicle"), TimeDelayShowFlyVehicle);
    b.Field(RemoteValueAttribute("time_delay_show_fly_vehicle_increase"), TimeDelayShowFlyVehicleIncrease);
    b.Field(RemoteValueAttribute("swap_play_ui_layout"), SwapPlayLayout);
  }

  // The stage clear screen offers the rating prompt at all.
  bool UseRate = true;
  // ... from this many openings on.
  int LevelToRate = 2;
  // Seconds before the fall-help offer, and added for every time it was shown.
  float TimeDelayShowFlyVehicle = 30;
  float TimeDelayShowFlyVehicleIncrease = 30;
  // The play screen swaps its left and right control groups.
  bool SwapPlayLayout = false;

 protected:
  void SetUp() override;
};

}  // namespace API::RemoteConfig
