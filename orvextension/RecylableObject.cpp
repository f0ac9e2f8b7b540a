#include "orvextension/RecylableObject.h"

#include "engine/core/GameObject.h"
#include "orvextension/PoolObjects.h"

namespace OrvExtension {

std::string RecylableObject::PoolName() const {
  if (!poolName.empty()) return poolName;
  return gameObject() ? gameObject()->name() : name();
}

void RecylableObject::OnSpawn() {
  if (isAutoRecyle) StartCoroutine(AutoRecyle(timeAutoRecyle));
}

engine::Routine RecylableObject::AutoRecyle(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // Going back to the pool switches the object off, which ends this routine; a hand-made
  // recycle before the time ends it the same way.
  Recyle();
}

void RecylableObject::Recyle() {
  if (inPool) return;
  PoolObjects* pool = PoolObjects::Ins();
  if (!pool) return;  // no engine running: nothing to keep it in
  pool->Destroy(this);
  OnRecyle();
}

ENGINE_REGISTER_COMPONENT(RecylableObject)

}  // namespace OrvExtension
