/*
 * Keeps the top-level tweens in one list and moves each forward by the frame's time step. Tweens
 * enter through Add and are taken out by Purge at the end of AfterUpdate; Kill, KillAll and
 * Complete only mark them, so the loop by index never loses its place. Tweens nested in a sequence
 * are passed over throughout, since the sequence drives them.
 */
#include "engine/tween/TweenSystem.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/tween/TweenCore.h"

namespace engine {

TweenSystem::TweenSystem() = default;
TweenSystem::~TweenSystem() = default;

TweenSystem* TweenSystem::Install(Engine& engine) {
  if (auto* existing = engine.GetSystem<TweenSystem>()) return existing;
  return static_cast<TweenSystem*>(engine.AddSystem(std::make_unique<TweenSystem>(), SystemOrder::Tweens));
}

TweenSystem* TweenSystem::Get() {
  Engine* engine = Engine::Current();
  if (!engine) {
    Log::Error("Tween: no engine is running, the tween is ignored. Create the Engine before starting tweens.");
    return nullptr;
  }
  return Install(*engine);
}

TweenSystem* TweenSystem::Find() {
  Engine* engine = Engine::Current();
  return engine ? engine->GetSystem<TweenSystem>() : nullptr;
}

void TweenSystem::Add(const std::shared_ptr<detail::TweenCore>& tween) { tweens.push_back(tween); }

void TweenSystem::AfterUpdate() {
  const double scaled = Time::deltaTime();
  const double unscaled = Time::unscaledDeltaTime();
  const int64_t frame = Time::frameCount();
  // By index, with a copy of each pointer: callbacks may start tweens (appended, first run
  // next frame) or kill any tween, this one included.
  for (size_t i = 0; i < tweens.size(); ++i) {
    std::shared_ptr<detail::TweenCore> t = tweens[i];
    if (t->killed || t->parent) continue;
    if (t->TargetGone()) {
      t->KillNow();
      continue;
    }
    // The loop re-reads the size, so it does reach tweens added during this pass; the frame check
    // is what holds them back.
    if (!t->playing || t->createdFrame == frame) continue;
    double dt = t->unscaled ? unscaled : scaled;
    // While time stands still a started tween gets no call at all, so its callbacks stay quiet;
    // one not yet started still gets its zero step.
    if (dt <= 0.0 && t->started) continue;
    t->GoTo(t->elapsed + dt);
    if (t->complete && t->autoKill) t->KillNow();
  }
  Purge();
}

void TweenSystem::Purge() {
  // Dropping a nested tween here does not end it, because its sequence holds a shared pointer to
  // it.
  std::erase_if(tweens, [](const std::shared_ptr<detail::TweenCore>& t) { return t->killed || t->parent; });
}

int TweenSystem::Kill(const Object* target, bool complete) {
  if (!target) return 0;
  int count = 0;
  // A snapshot: OnKill and OnComplete may start or kill other tweens.
  auto snapshot = tweens;
  for (auto& t : snapshot) {
    // Matches by stored address, so tweens of a destroyed target are found too; those are killed
    // without being completed.
    if (t->killed || t->parent || !t->hasTarget || t->targetIdentity != target) continue;
    if (complete && !t->TargetGone()) t->CompleteNow();
    t->KillNow();
    ++count;
  }
  return count;
}

int TweenSystem::KillAll(bool complete) {
  int count = 0;
  // Tweens started by a callback during the loop are not in the copy and survive the call.
  auto snapshot = tweens;
  for (auto& t : snapshot) {
    if (t->killed || t->parent) continue;
    if (complete && !t->TargetGone()) t->CompleteNow();
    t->KillNow();
    ++count;
  }
  return count;
}

int TweenSystem::Complete(const Object* target) {
  if (!target) return 0;
  int count = 0;
  auto snapshot = tweens;
  for (auto& t : snapshot) {
    if (t->killed || t->parent || !t->hasTarget || t->targetIdentity != target || t->TargetGone()) continue;
    t->CompleteNow();
    // With autoKill off the finished tween stays in the list and its handle stays active.
    if (t->complete && t->autoKill) t->KillNow();
    ++count;
  }
  return count;
}

bool TweenSystem::IsTweening(const Object* target) const {
  if (!target) return false;
  for (const auto& t : tweens)
    if (!t->killed && !t->parent && t->hasTarget && t->targetIdentity == target && !t->TargetGone()) return true;
  return false;
}

int TweenSystem::ActiveCount() const {
  int count = 0;
  for (const auto& t : tweens)
    if (!t->killed && !t->parent) ++count;
  return count;
}

}  // namespace engine
