// Routines: C++20 coroutines started on a component (Component::StartCoroutine).
//
//   engine::Routine Blink() {
//     co_await engine::WaitForSeconds(0.5f);   // game time: frozen while the time scale is 0
//     co_await engine::WaitForSecondsRealtime(1);
//     co_await engine::WaitUntil([&] { return ready; });
//     co_await engine::NextFrame();
//     co_await Other();                         // starts Other on the same component and waits for it
//     co_await engine::WaitForOperation(op);    // an AsyncOperation (scene or asset load)
//   }
//
// A started routine runs at once up to its first co_await; afterwards it is resumed once per
// frame, after Update, when its wait is over. It ends when it returns, when it is stopped, or
// when its component's object is deactivated or destroyed. Re-check Refs after every co_await.
//
// GCC 12 destroys a temporary lambda that owns captures (by value: a shared_ptr, a string)
// twice when it is written inside the co_await operand: `co_await WaitUntil([p] {...})` is a
// use-after-free there. Name the predicate first (`auto ready = [p] {...}; co_await
// WaitUntil(ready);`) or capture by reference.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>

#include "engine/core/AsyncOperation.h"

namespace engine {

class Component;
struct RoutineState;

struct RoutineWait {
  enum class Kind : uint8_t { None, NextFrame, GameTime, RealTime, Until, Routine, Operation };
  Kind kind = Kind::None;
  double until = 0;
  std::function<bool()> predicate;
  std::shared_ptr<RoutineState> other;
  AsyncOperationPtr operation;
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait;
    RoutineState* state = nullptr;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle(h) {}
  Routine(Routine&& other) noexcept : handle(other.handle) { other.handle = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle); }
  // Hands the coroutine over to the scheduler.
  Handle Release() {
    Handle h = handle;
    handle = nullptr;
    return h;
  }

  // Awaiting a routine from another routine starts it on the same component and waits for its end.
  bool await_ready() const noexcept { return !handle; }
  void await_suspend(Handle awaiting);
  void await_resume() const noexcept {}

 private:
  Handle handle;
};

// What StartCoroutine returns: a weak handle to a running routine.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineState> s) : state(std::move(s)) {}
  bool IsRunning() const;
  const std::weak_ptr<RoutineState>& State() const { return state; }

  // A routine can wait for another started one: co_await handle.
  bool await_ready() const noexcept { return !IsRunning(); }
  void await_suspend(Routine::Handle awaiting) const;
  void await_resume() const noexcept {}

 private:
  std::weak_ptr<RoutineState> state;
};

struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitForSecondsRealtime {
  float seconds;
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitUntil {
  std::function<bool()> predicate;
  explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
  bool await_ready() const { return predicate(); }
  void await_suspend(Routine::Handle h) { h.promise().wait = {RoutineWait::Kind::Until, 0, std::move(predicate), {}, {}}; }
  void await_resume() const noexcept {}
};

struct WaitWhile : WaitUntil {
  explicit WaitWhile(std::function<bool()> p) : WaitUntil([p = std::move(p)] { return !p(); }) {}
};

struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const { h.promise().wait = {RoutineWait::Kind::NextFrame, 0, {}, {}, {}}; }
  void await_resume() const noexcept {}
};

struct WaitForOperation {
  AsyncOperationPtr operation;
  explicit WaitForOperation(AsyncOperationPtr op) : operation(std::move(op)) {}
  bool await_ready() const noexcept { return !operation || operation->isDone(); }
  void await_suspend(Routine::Handle h) { h.promise().wait = {RoutineWait::Kind::Operation, 0, {}, {}, operation}; }
  void await_resume() const noexcept {}
};

}  // namespace engine
