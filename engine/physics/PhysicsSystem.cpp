/*
 * Forwards steps, syncs and component events to the one physics World that each system owns.
 * Find() only looks a system up, while Get() adds one if the running engine has none; both return
 * null when no engine is current, so callers must check.
 */
#include "engine/physics/PhysicsSystem.h"

#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/World.h"

namespace engine {

PhysicsSystem::PhysicsSystem() : impl(std::make_unique<physics_detail::World>()) {}
// Defaulted here because unique_ptr needs the complete World type to delete it, and the header
// only declares that type.
PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Find() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsSystem* PhysicsSystem::Get() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  if (auto* system = engine->GetSystem<PhysicsSystem>()) return system;
  return static_cast<PhysicsSystem*>(engine->AddSystem(std::make_unique<PhysicsSystem>(), SystemOrder::Physics));
}

void PhysicsSystem::FixedStep() { impl->Step(Time::fixedDeltaTime()); }

void PhysicsSystem::Simulate(float dt) { impl->Step(dt); }

// Passes true whatever autoSyncTransforms says, so an explicit call asks for the full sync.
void PhysicsSystem::SyncTransforms() { impl->Sync(true); }

void PhysicsSystem::OnComponentDestroyed(Component* component) { impl->Forget(component); }

size_t PhysicsSystem::ColliderCount() const { return impl->ColliderCount(); }
size_t PhysicsSystem::BodyCount() const { return impl->BodyCount(); }

void PhysicsSystem::Register(Collider* collider) { impl->AddCollider(collider); }
void PhysicsSystem::Unregister(Collider* collider) { impl->RemoveCollider(collider, true); }
void PhysicsSystem::ShapeChanged(Collider* collider) { impl->ColliderChanged(collider); }
void PhysicsSystem::Register(Rigidbody* body) { impl->AddBody(body); }
void PhysicsSystem::Unregister(Rigidbody* body) { impl->RemoveBody(body); }

}  // namespace engine
