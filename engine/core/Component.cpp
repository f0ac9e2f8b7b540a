/*
 * Connects a component to its owning object and the running engine. The component's own flag and
 * the object's active state are separate, and both must hold for it to count as active. Without a
 * current engine SetEnabled still stores the flag but runs no hook, starting a routine gives an
 * empty handle and stopping one does nothing.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeName.h"

namespace engine {

Component::Component() = default;
Component::~Component() = default;

const std::string& Component::TypeName() const {
  static const std::string unnamed = "Component";
  return unnamed;
}

Transform* Component::transform() const { return owner ? owner->transform() : nullptr; }

const std::string& Component::tag() const { return owner->tag(); }

bool Component::CompareTag(std::string_view value) const { return owner && owner->CompareTag(value); }

void Component::SetEnabled(bool value) {
  if (isEnabled == value) return;
  isEnabled = value;
  Engine* engine = Engine::Current();
  // Before Awake, or on an inactive object, only the flag changes and no hook runs from here.
  if (!engine || !owner || !owner->activeInHierarchy() || !awoken) return;
  if (value)
    engine->RunOnEnable(this);
  else
    engine->RunOnDisable(this);
}

bool Component::isActiveAndEnabled() const { return isEnabled && owner && owner->activeInHierarchy(); }

RoutineHandle Component::StartCoroutine(Routine routine) {
  Engine* engine = Engine::Current();
  if (!engine) return {};
  // Only the object's active state counts: a disabled component on an active object can still
  // start routines.
  if (!owner || !owner->activeInHierarchy()) {
    Log::Warning(Str("Routine: not started on '", owner ? owner->name() : std::string("?"),
                     "' because the object is inactive; activate it first"));
    return {};
  }
  return engine->StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& routine) {
  if (Engine* engine = Engine::Current()) engine->StopRoutine(routine);
}

void Component::StopAllCoroutines() {
  if (Engine* engine = Engine::Current()) engine->StopRoutines(this);
}

namespace {
// The parameters are taken by value so that the coroutine frame owns them after the caller has
// returned.
Routine DelayedCall(std::function<void()> fn, float seconds, bool realtime) {
  if (realtime)
    co_await WaitForSecondsRealtime(seconds);
  else
    co_await WaitForSeconds(seconds);
  fn();
}
}  // namespace

RoutineHandle Component::Invoke(std::function<void()> fn, float seconds, bool realtime) {
  // When StartCoroutine refuses, the handle is empty and the function never runs.
  return StartCoroutine(DelayedCall(std::move(fn), seconds, realtime));
}

}  // namespace engine
