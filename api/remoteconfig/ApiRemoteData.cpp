/*
 * Binds this component to the manager set in its field at set-up; without one it only warns.
 */
#include "api/remoteconfig/ApiRemoteData.h"

#include "engine/core/Log.h"

namespace API::RemoteConfig {

ENGINE_REGISTER_COMPONENT(ApiRemoteData)

void ApiRemoteData::SetUp() {
  if (auto* manager = remoteManager.get()) {
    // Bind puts saved values into the members and starts the manager's fetch chain.
    manager->Bind(this);
    return;
  }
  engine::Log::Warning("[RemoteConfigs] ApiRemoteData has no remoteManager; its values stay as set. Set the field in the scene");
}

}  // namespace API::RemoteConfig
