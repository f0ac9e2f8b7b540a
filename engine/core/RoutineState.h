// Scheduler entry of one running routine (internal to the engine).
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;

struct RoutineState {
  Routine::Handle handle;
  Component* owner = nullptr;
  std::weak_ptr<const void> ownerLife;
  bool running = false;        // inside resume(): destruction waits until it suspends
  bool stopRequested = false;
  bool finished = false;

  RoutineWait& wait() { return handle.promise().wait; }
};

}  // namespace engine
