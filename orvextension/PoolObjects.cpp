/*
 * Hands out recyclable objects, reusing waiting ones before cloning a template. Both GetNewObject
 * overloads try Dequeue, clone and name a copy when that gives nothing, and finish in Activate;
 * Destroy switches an object off, parks it under this one and queues it again. The pool name alone
 * ties a copy to its queue, so templates with the same name share one.
 */
#include "orvextension/PoolObjects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace OrvExtension {

using engine::Log;
using engine::Str;

std::string PoolObjects::PoolNameOf(const engine::Prefab& prefab) {
  // A copy takes the poolName authored on its recyclable component, else the root's name.
  std::string authored = prefab.RootComponentString("poolName");
  return authored.empty() ? prefab.RootName() : authored;
}

RecylableObject* PoolObjects::GetNewObject(const std::shared_ptr<engine::Prefab>& prefab) {
  if (!prefab) {
    Log::Error("[PoolObjects] GetNewObject without a template; check the field that should hold it");
    return nullptr;
  }
  std::string name = PoolNameOf(*prefab);
  RecylableObject* obj = Dequeue(name);
  if (!obj) {
    engine::GameObject* copy = engine::Instantiate(*prefab);
    if (!copy) return nullptr;  // logged by Instantiate
    obj = copy->GetComponent<RecylableObject>();
    if (!obj) {
      Log::Error(Str("[PoolObjects] template '", prefab->resourcePath().empty() ? prefab->file() : prefab->resourcePath(),
                     "' has no RecylableObject on its root; add one so that its copies can be recycled"));
      engine::Destroy(copy);
      return nullptr;
    }
    // Destroy files the copy under this name, so it must match the one the next request for this
    // template looks up.
    obj->SetPoolName(name);
  }
  return Activate(obj);
}

RecylableObject* PoolObjects::GetNewObject(RecylableObject* original) {
  if (!original) {
    Log::Error("[PoolObjects] GetNewObject without a template; check the field that should hold it");
    return nullptr;
  }
  std::string name = original->PoolName();
  RecylableObject* obj = Dequeue(name);
  if (!obj) {
    obj = engine::Instantiate(original);
    if (!obj) return nullptr;
    obj->SetPoolName(name);
  }
  return Activate(obj);
}

RecylableObject* PoolObjects::Activate(RecylableObject* obj) {
  obj->gameObject()->SetActive(true);
  // Cleared before OnSpawn, so a Destroy call made from inside OnSpawn gets past the in-pool
  // check.
  obj->SetIsInPool(false);
  obj->OnSpawn();
  return obj;
}

void PoolObjects::Destroy(RecylableObject* obj) {
  // A second Destroy does nothing; otherwise the object would be queued twice and could be handed
  // to two callers.
  if (!obj || obj->IsInPool()) return;
  // Set before the object is switched off, so code that reacts to the switch and calls Destroy
  // again returns at once.
  obj->SetIsInPool(true);
  obj->gameObject()->SetActive(false);
  obj->transform()->SetParent(transform());
  Enqueue(obj);
}

RecylableObject* PoolObjects::Dequeue(std::string_view poolName) {
  auto it = instantiatedObjects.find(poolName);
  if (it == instantiatedObjects.end() || it->second.empty()) return nullptr;
  engine::Ref<RecylableObject> oldest = it->second.front();
  it->second.pop_front();
  // A waiting object destroyed by other means (its scene unloaded after a reparent, a
  // direct Destroy) answers null here and is dropped; the rest of the queue waits.
  RecylableObject* obj = oldest.get();
  // An object already marked for destruction can still resolve through its Ref, but must not be
  // handed out. The caller then clones a new one, even if live objects wait behind it.
  if (obj && obj->IsDestroying()) return nullptr;
  return obj;
}

void PoolObjects::Enqueue(RecylableObject* obj) {
  if (!obj) return;
  instantiatedObjects[obj->PoolName()].push_back(obj);
}

// Counts queue entries, including objects destroyed while waiting, since these leave only when
// Dequeue reaches them.
size_t PoolObjects::WaitingCount(std::string_view poolName) const {
  auto it = instantiatedObjects.find(poolName);
  return it == instantiatedObjects.end() ? 0 : it->second.size();
}

ENGINE_REGISTER_COMPONENT(PoolObjects)

}  // namespace OrvExtension
