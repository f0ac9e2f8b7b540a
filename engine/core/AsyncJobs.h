// AsyncJobs: the engine system that advances loads once per frame (resource requests, scene
// loads). A job's step runs at the start of each frame until it answers true (finished).
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

class AsyncJobs final : public EngineSystem {
 public:
  using Step = std::function<bool()>;
  // Adds the job to the running engine (creating the system on first use). False without an
  // Engine: the caller then has to finish the job itself.
  static bool Add(Step step);
  size_t Pending() const { return jobs.size(); }
  // True when frames advance by a fixed time (headless runs, tests): jobs then wait for their
  // worker threads at the frame boundary, so that a run takes the same frames every time.
  static bool Deterministic();

  void BeginFrame() override;

 private:
  std::vector<Step> jobs;
};

}  // namespace engine
