// TweenSystem: the engine system that advances every running tween once per frame, after
// Update and routines (the AfterUpdate phase), with Time::deltaTime() or, for tweens set to
// unscaled time, Time::unscaledDeltaTime(). Tweens made with no system installed add it to
// the running engine; apps install it at start-up with Install so that it is never added
// while the engine is walking its systems.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Engine.h"

namespace engine {

namespace detail {
class TweenCore;
}

class TweenSystem final : public EngineSystem {
 public:
  TweenSystem();
  ~TweenSystem() override;

  // Adds the system to `engine` unless it has one; answers it.
  static TweenSystem* Install(Engine& engine);
  // The running engine's system (installed on first use), or null with no engine.
  static TweenSystem* Get();
  // The running engine's system if it has one; never installs it (for kills and queries,
  // which may run from OnDestroy while the engine is tearing down).
  static TweenSystem* Find();

  void AfterUpdate() override;

  void Add(const std::shared_ptr<detail::TweenCore>& tween);
  // Ends the tweens tied to `target` (SetTarget); answers how many.
  int Kill(const Object* target, bool complete);
  int KillAll(bool complete);
  int Complete(const Object* target);
  bool IsTweening(const Object* target) const;
  // Running top-level tweens and sequences (nested ones count with their sequence).
  int ActiveCount() const;

 private:
  void Purge();
  std::vector<std::shared_ptr<detail::TweenCore>> tweens;
};

}  // namespace engine
