// PhysicsSystem: the engine system that owns the physics world (Bullet, hidden here). Each
// fixed step (after FixedUpdate) it applies moved transforms and changed components, steps
// by Time::fixedDeltaTime(), writes dynamic bodies back to their transforms and delivers
// trigger enter / stay / exit. Headless and GPU-free.
//
// Add it at start-up (`engine.AddSystem(std::make_unique<PhysicsSystem>(), SystemOrder::Physics)`); the first
// collider or body adds one itself when none exists.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/Engine.h"

namespace engine {

class Collider;
class Rigidbody;
namespace physics_detail {
class World;
}

class PhysicsSystem final : public EngineSystem {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  // The running engine's system, or null (Find) / a new one added at SystemOrder::Physics (Get).
  static PhysicsSystem* Find();
  static PhysicsSystem* Get();

  void FixedStep() override;
  void OnComponentDestroyed(Component* component) override;

  // Advances the world by `dt` seconds as a fixed step does (for tools and benchmarks).
  void Simulate(float dt);
  // Applies changed components and moved transforms without stepping.
  void SyncTransforms();

  size_t ColliderCount() const;
  size_t BodyCount() const;

  // --- Used by the components.
  void Register(Collider* collider);
  void Unregister(Collider* collider);
  void ShapeChanged(Collider* collider);
  void Register(Rigidbody* body);
  void Unregister(Rigidbody* body);

  physics_detail::World& world() { return *impl; }

 private:
  std::unique_ptr<physics_detail::World> impl;
};

}  // namespace engine
