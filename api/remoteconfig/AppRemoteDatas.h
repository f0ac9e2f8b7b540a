// AppRemoteDatas: the scene's holder of the game's remotely tunable values (AppRemoteValues:
// rating prompt, fall-help offer timing, play screen layout). Binds itself to the scene's
// RemoteConfigManager at creation, when there is one; without one the values stay as set
// there or in the scene.
#pragma once

#include "api/remoteconfig/AppRemoteValues.h"
#include "api/remoteconfig/RemoteValueAttribute.h"
#include "engine/core/Reflect.h"
#include "orvextension/Singleton.h"

namespace API::RemoteConfig {

class AppRemoteDatas : public OrvExtension::Singleton<AppRemoteDatas>,
                       public IRemoteValueTarget,
                       public AppRemoteValues {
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

 protected:
  void SetUp() override;
};

}  // namespace API::RemoteConfig
