// Component: behaviour attached to a GameObject. The engine calls the hooks below;
// a type that does not override Update/FixedUpdate/LateUpdate costs nothing per frame.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class Collider;
class FieldVisitor;
class Engine;

// Which per-frame hooks a component type overrides (computed when the type is added).
enum HookMask : uint8_t { kHookNone = 0, kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4 };

class Component : public Object {
 public:
  Component();
  ~Component() override;

  // --- Hooks (see DESIGN: Awake, OnEnable, Start, Update, FixedUpdate, LateUpdate, OnDisable, OnDestroy).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider* /*other*/) {}
  virtual void OnTriggerStay(Collider* /*other*/) {}
  virtual void OnTriggerExit(Collider* /*other*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Fields for loading, copying and tests; types register theirs by overriding this.
  virtual void Reflect(FieldVisitor& /*visitor*/) {}
  // Class name, as registered; used by scene files and logs.
  virtual const std::string& TypeName() const;

  GameObject* gameObject() const { return owner; }
  Transform* transform() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  // The per-component switch; an inactive object's components never run whatever it says.
  bool enabled() const { return isEnabled; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  // --- Routines: they end when the object is deactivated or destroyed, or when stopped.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& routine);
  void StopAllCoroutines();
  // Calls `fn` after `seconds` of game time (or real time); cancelled with the object.
  RoutineHandle Invoke(std::function<void()> fn, float seconds, bool realtime = false);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  bool HasAwoken() const { return awoken; }
  bool HasStarted() const { return started; }

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner = nullptr;
  bool isEnabled = true;
  bool awoken = false;
  bool started = false;
  bool startQueued = false;
  bool enabledCalled = false;  // OnEnable ran and OnDisable has not yet
  uint8_t hooks = kHookNone;
  uint32_t hookSlots[3] = {UINT32_MAX, UINT32_MAX, UINT32_MAX};  // index in the engine's hook lists
};

// Computes the HookMask of T at compile time: an override changes the member pointer's class.
template <class T>
constexpr uint8_t HookMaskOf() {
  uint8_t mask = kHookNone;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) mask |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) mask |= kHookLateUpdate;
  return mask;
}

}  // namespace engine
