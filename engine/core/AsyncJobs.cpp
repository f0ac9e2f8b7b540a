#include "engine/core/AsyncJobs.h"

namespace engine {

bool AsyncJobs::Add(Step step) {
  Engine* engine = Engine::Current();
  if (!engine) return false;
  auto* jobs = engine->GetSystem<AsyncJobs>();
  if (!jobs) jobs = static_cast<AsyncJobs*>(engine->AddSystem(std::make_unique<AsyncJobs>(), SystemOrder::AsyncJobs));
  jobs->jobs.push_back(std::move(step));
  return true;
}

bool AsyncJobs::Deterministic() {
  Engine* engine = Engine::Current();
  return engine && engine->config().fixedFrameTime > 0;
}

void AsyncJobs::BeginFrame() {
  // Jobs may add jobs (a completion that starts the next load): step only those present now.
  auto current = std::move(jobs);
  jobs.clear();
  std::vector<Step> unfinished;
  for (auto& step : current)
    if (!step()) unfinished.push_back(std::move(step));
  unfinished.insert(unfinished.end(), std::make_move_iterator(jobs.begin()), std::make_move_iterator(jobs.end()));
  jobs = std::move(unfinished);
}

}  // namespace engine
