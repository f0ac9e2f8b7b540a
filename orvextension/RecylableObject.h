// RecylableObject: the base of every object the pool hands out. A recycled object is switched
// off and kept by PoolObjects; the next request for the same template takes it back.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

namespace OrvExtension {

class RecylableObject : public engine::Component {
 public:
  ENGINE_COMPONENT(RecylableObject)

  // Authored: recycle itself `timeAutoRecyle` seconds of game time after each spawn.
  bool isAutoRecyle = false;
  float timeAutoRecyle = 1.0f;

  // The queue this object returns to: poolName when set, else the object's own name (so a
  // template answers its own name and its copies carry it in poolName).
  std::string PoolName() const;
  void SetPoolName(std::string originalName) { poolName = std::move(originalName); }

  bool IsInPool() const { return inPool; }
  void SetIsInPool(bool value) { inPool = value; }

  // Called by the pool after the object is switched on; starts the auto-recycle wait.
  virtual void OnSpawn();
  // Called after the object went back to the pool.
  virtual void OnRecyle() {}

  // Back to the pool, once: a second call while waiting there does nothing.
  void Recyle();

  // Derived types that list fields call this first.
  void Reflect(engine::FieldVisitor& v) override {
    v("isAutoRecyle", isAutoRecyle);
    v("timeAutoRecyle", timeAutoRecyle);
    v("poolName", poolName);
  }

 private:
  engine::Routine AutoRecyle(float seconds);

  std::string poolName;  // empty on a template
  bool inPool = false;
};

}  // namespace OrvExtension
