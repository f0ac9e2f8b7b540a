/*
 * Manages coroutine frames and records what a suspended routine waits for. Each await_suspend here
 * only fills in the wait of the awaiting promise; resuming is left to the scheduler. A Routine
 * owns its frame until it is moved from or released.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineState.h"
#include "engine/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
  // Nothing is thrown to the player: the routine ends and the failure is logged.
  try {
    // Rethrows the exception being handled, so that its type can be caught.
    throw;
  } catch (const std::exception& e) {
    Log::Error(Str("Routine: ended by an exception: ", e.what()));
  } catch (...) {
    Log::Error("Routine: ended by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // The old frame is destroyed first; overwriting its handle would leak it.
    if (handle) handle.destroy();
    handle = other.handle;
    other.handle = nullptr;
  }
  return *this;
}

Routine::~Routine() {
  if (handle) handle.destroy();
}

void Routine::await_suspend(Handle awaiting) {
  RoutineState* parent = awaiting.promise().state;
  Engine* engine = Engine::Current();
  RoutineHandle child;
  // Ownership of the frame moves to the engine, under the awaiting routine's owner.
  if (engine && parent) child = engine->StartRoutine(parent->owner, std::move(*this));
  awaiting.promise().wait = {RoutineWait::Kind::Routine, 0, {}, child.State().lock(), {}};
}

bool RoutineHandle::IsRunning() const {
  auto s = state.lock();
  return s && !s->finished;
}

void RoutineHandle::await_suspend(Routine::Handle awaiting) const {
  awaiting.promise().wait = {RoutineWait::Kind::Routine, 0, {}, state.lock(), {}};
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  // Stores an absolute deadline: 0.5 asked at 12.0 waits until 12.5.
  h.promise().wait = {RoutineWait::Kind::GameTime, Time::timeAsDouble() + seconds, {}, {}, {}};
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  h.promise().wait = {RoutineWait::Kind::RealTime, Time::realtimeSinceStartupAsDouble() + seconds, {}, {}, {}};
}

}  // namespace engine
