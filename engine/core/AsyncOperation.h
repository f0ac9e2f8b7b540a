// AsyncOperation: a load or other long job that reports progress in [0, 1] and completes
// once. Routines wait for it with `co_await WaitForOperation(op)`; others poll isDone()
// or subscribe with OnCompleted. Completion callbacks run on the main thread, once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;

  float progress() const { return currentProgress; }
  bool isDone() const { return done; }
  // False when the job failed (a missing scene or asset); progress is then 1 and isDone true.
  bool succeeded() const { return success; }

  // A scene load stops at 0.9 while this is false, as the game may hold its activation.
  bool allowSceneActivation = true;

  // Runs `fn` when the operation completes (at once when it already has).
  void OnCompleted(std::function<void(AsyncOperation&)> fn) {
    if (done) {
      fn(*this);
      return;
    }
    callbacks.push_back(std::move(fn));
  }

  // --- For the job that drives the operation.
  void SetProgress(float value) { currentProgress = value < 0 ? 0 : (value > 1 ? 1 : value); }
  void Complete(bool ok = true) {
    if (done) return;
    done = true;
    success = ok;
    currentProgress = 1;
    auto pending = std::move(callbacks);
    callbacks.clear();
    for (auto& fn : pending) fn(*this);
  }

 private:
  float currentProgress = 0;
  bool done = false;
  bool success = true;
  std::vector<std::function<void(AsyncOperation&)>> callbacks;
};

using AsyncOperationPtr = std::shared_ptr<AsyncOperation>;

}  // namespace engine
