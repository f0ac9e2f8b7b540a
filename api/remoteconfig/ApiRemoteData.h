// ApiRemoteData: the service layer's remote values, bound to its own `remoteManager`.
#pragma once

#include "api/remoteconfig/RemoteConfigManager.h"
#include "api/remoteconfig/RemoteValueAttribute.h"
#include "engine/core/Reflect.h"
#include "orvextension/Singleton.h"

namespace API::RemoteConfig {

// The manager takes this as a component and casts it to IRemoteValueTarget to reach its members,
// so both bases are needed.
class ApiRemoteData : public OrvExtension::Singleton<ApiRemoteData>, public IRemoteValueTarget {
 public:
  ENGINE_COMPONENT(ApiRemoteData)
  void Reflect(engine::FieldVisitor& v) override {
    v("remoteManager", remoteManager);
    v("UseRate", UseRate);
  }
  // Runs at Bind and again when the fetch has ended, so it must name the same key for the same
  // member each time.
  void RemoteValues(RemoteValueBinder& b) override { b.Field(RemoteValueAttribute("use_rate"), UseRate); }

  engine::Ref<RemoteConfigManager> remoteManager;
  bool UseRate = true;

 protected:
  void SetUp() override;
};

}  // namespace API::RemoteConfig
