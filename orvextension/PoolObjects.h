// PoolObjects: recycling of scene objects by template name. Recycled objects are switched
// off, kept as children of the pool's object (which survives scene loads) and handed out
// again, oldest first, to the next request for a template of the same pool name.
//
//   auto* coin = PoolObjects::Ins()->Spawn<CoinB>(coinPrefab, position);   // a Prefab asset
//   auto* fx = PoolObjects::Ins()->Spawn<Effect>(effectTemplate, parent);  // or a live Effect*
//   coin->Recyle();                                                         // back to the pool
//
// A template is a Prefab whose root carries a RecylableObject (or a derived type), or a live
// RecylableObject. The pool never destroys anything.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "orvextension/AutoInstantiateSingletonOrv.h"
#include "orvextension/RecylableObject.h"

namespace OrvExtension {

class PoolObjects : public AutoInstantiateSingletonOrv<PoolObjects> {
 public:
  ENGINE_COMPONENT(PoolObjects)

  // The pool name a template's copies go back to.
  static std::string PoolNameOf(const engine::Prefab& prefab);
  static std::string PoolNameOf(const RecylableObject& original) { return original.PoolName(); }

  // The oldest waiting object of the template's pool name, or a new copy when none waits (or
  // the one that waited has been destroyed meanwhile); switched on, marked spawned, OnSpawn
  // called. Null (logged) when the template is missing or has no RecylableObject on its root.
  RecylableObject* GetNewObject(const std::shared_ptr<engine::Prefab>& prefab);
  RecylableObject* GetNewObject(RecylableObject* original);

  // Position, rotation and parent as they come: a reused object stays under the pool's
  // object, a new copy at the scene root.
  template <class T, class Template>
  T* Spawn(const Template& original) {
    return As<T>(GetNewObject(original));
  }
  // Child of `parent` when it is given, then local position zero and local rotation identity
  // (also without a parent).
  template <class T, class Template>
  T* Spawn(const Template& original, engine::Transform* parent) {
    T* spawned = As<T>(GetNewObject(original));
    if (!spawned) return nullptr;
    engine::Transform* t = spawned->transform();
    if (parent) t->SetParent(parent, false);
    t->SetLocalPosition(engine::Vector3::zero());
    t->SetLocalRotation(engine::Quaternion::identity());
    return spawned;
  }
  template <class T, class Template>
  T* Spawn(const Template& original, const engine::Vector3& position) {
    T* spawned = As<T>(GetNewObject(original));
    if (spawned) spawned->transform()->SetPosition(position);
    return spawned;
  }
  template <class T, class Template>
  T* Spawn(const Template& original, const engine::Vector3& position, const engine::Quaternion& rotation) {
    T* spawned = As<T>(GetNewObject(original));
    if (spawned) spawned->transform()->SetPositionAndRotation(position, rotation);
    return spawned;
  }
  // Recycles (never destroys): switched off, which ends its routines and any pending
  // auto-recycle, moved under the pool's object and queued. An object already waiting is
  // left alone, so nothing is queued twice.
  void Destroy(RecylableObject* obj);

  // The oldest waiting object of `poolName`, removed from its queue; null when none waits.
  // The answer may be an object destroyed while it waited: GetNewObject checks.
  RecylableObject* Dequeue(std::string_view poolName);
  void Enqueue(RecylableObject* obj);

  // Objects waiting under `poolName` (for tests and diagnostics).
  size_t WaitingCount(std::string_view poolName) const;

 private:
  // A copy of the wrong type goes straight back to its queue rather than being lost.
  template <class T>
  T* As(RecylableObject* obj) {
    if (!obj) return nullptr;
    T* typed = dynamic_cast<T*>(obj);
    if (!typed) {
      engine::Log::Error(engine::Str("[PoolObjects] '", obj->PoolName(), "' is not a ", engine::TypeName<T>(),
                                     "; fix the template or the type asked for"));
      Destroy(obj);
    }
    return typed;
  }
  RecylableObject* Activate(RecylableObject* obj);

  struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, std::deque<engine::Ref<RecylableObject>>, NameHash, std::equal_to<>>
      instantiatedObjects;
};

}  // namespace OrvExtension
