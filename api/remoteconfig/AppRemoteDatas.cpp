#include "api/remoteconfig/AppRemoteDatas.h"

#include "api/remoteconfig/RemoteConfigManager.h"
#include "engine/core/GameObject.h"

namespace API::RemoteConfig {

ENGINE_REGISTER_COMPONENT(AppRemoteDatas)

void AppRemoteDatas::SetUp() {
  // Scene objects are created and awake in one batch, so the manager is found whichever
  // of the two was created first.
  if (auto* manager = engine::GameObject::FindObjectOfType<RemoteConfigManager>(true)) manager->Bind(this);
}

}  // namespace API::RemoteConfig
