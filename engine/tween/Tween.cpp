/*
 * Carries calls on a weak handle through to the shared tween core. Creation builds a core,
 * registers it with the TweenSystem and returns a handle. Settings go through Lock and so also
 * reach nested tweens, while controls go through LockControl, which turns nested ones away.
 * Settings are stored in fields that the core reads as it advances, and those that shape the
 * motion are refused once it has started.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <limits>

#include "engine/core/Log.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/Tweens.h"

namespace engine {
namespace {

// Gives null when there is no TweenSystem, which the To overloads turn into an empty handle. A
// negative duration becomes 0, and such a tween reaches its end on its first step past the delay.
template <class T>
std::shared_ptr<detail::TweenCore> MakeValueTween(std::function<T()> getter, std::function<void(T)> setter, T end,
                                                  float duration) {
  TweenSystem* system = TweenSystem::Get();
  if (!system) return nullptr;
  if (!setter) Log::Warning("Tween: a tween without a setter changes nothing; pass the function that applies the value.");
  auto core = std::make_shared<detail::ValueTween<T>>(std::move(getter), std::move(setter), end);
  core->duration = std::max(0.0f, duration);
  system->Add(core);
  return core;
}

}  // namespace

Tween::Tween(const std::shared_ptr<detail::TweenCore>& c) : core(c) {}

// The pointer returned keeps the core alive for the caller's whole call, even when a callback ends
// the tween in the middle of it. The walk goes through all the parents because sequences can
// themselves be nested.
std::shared_ptr<detail::TweenCore> Tween::Lock() const {
  auto c = core.lock();
  if (!c || c->killed) return nullptr;
  for (const detail::TweenCore* p = c->parent; p; p = p->parent)
    if (p->killed) return nullptr;  // nested tweens end with their sequence
  return c;
}

std::shared_ptr<detail::TweenCore> Tween::LockControl(const char* operation) const {
  auto c = Lock();
  if (c && c->parent) {
    Log::Warning(Str("Tween: ", operation, " on a tween inside a sequence is ignored; control the sequence instead."));
    return nullptr;
  }
  return c;
}

// Defines one To overload for each value type, all with the same body; a new type needs a line
// below and a declaration in the header.
#define BP_TWEEN_TO(T)                                                                              \
  Tween Tween::To(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) { \
    auto c = MakeValueTween<T>(std::move(getter), std::move(setter), end, duration);                \
    return c ? Tween(c) : Tween();                                                                  \
  }
BP_TWEEN_TO(float)
BP_TWEEN_TO(Vector2)
BP_TWEEN_TO(Vector3)
BP_TWEEN_TO(Quaternion)
BP_TWEEN_TO(Color)
#undef BP_TWEEN_TO

// --- Settings -------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
  if (auto c = Lock()) {
    // Unset is resolved now, since the core hands its ease straight to Easing::Evaluate, where
    // Unset would play as Linear.
    c->ease = ease == Ease::Unset ? Tweens::DefaultEase() : ease;
    // A custom curve takes precedence over the ease, so leaving it in place would make this call
    // have no effect.
    c->curve = nullptr;
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease, float overshootOrAmplitude, float period) {
  if (auto c = Lock()) {
    SetEase(ease);
    // One number fills both fields because the back curves read only the overshoot and the elastic
    // ones only the amplitude.
    c->easeParams.overshoot = overshootOrAmplitude;
    c->easeParams.amplitude = overshootOrAmplitude;
    c->easeParams.period = period;
  }
  return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
  // An empty function brings back the ease set before, which is kept underneath.
  if (auto c = Lock()) c->curve = std::move(curve);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto c = Lock()) {
    if (c->started) {
      Log::Warning("Tween: SetLoops after the tween started is ignored; set loops when creating it.");
      return *this;
    }
    if (c->parent && loops < 0) {
      Log::Warning("Tween: endless loops inside a sequence would never end; playing it once. Loop the sequence instead.");
      loops = 1;
    }
    // Any negative count is stored as -1 and 0 counts as one pass, so SetLoops(-5) is endless and
    // SetLoops(0) plays once.
    c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    c->loopType = type;
  }
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto c = Lock()) {
    if (c->started)
      Log::Warning("Tween: SetDelay after the tween started is ignored; set the delay when creating it.");
    else
      c->delay = std::max(0.0f, seconds);
  }
  return *this;
}

Tween& Tween::SetUpdate(bool unscaled) {
  if (auto c = Lock()) c->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetSpeedBased(bool speedBased) {
  if (auto c = Lock()) {
    if (c->started)
      Log::Warning("Tween: SetSpeedBased after the tween started is ignored.");
    else if (c->parent && speedBased)
      Log::Warning("Tween: a speed-based tween has no duration until it starts; in a sequence it plays as a duration.");
    else
      c->speedBased = speedBased;
  }
  return *this;
}

Tween& Tween::SetRelative(bool relative) {
  if (auto c = Lock()) {
    if (c->started)
      Log::Warning("Tween: SetRelative after the tween started is ignored.");
    else
      c->relative = relative;
  }
  return *this;
}

Tween& Tween::SetTarget(Object* target) {
  if (auto c = Lock()) {
    // Records whether a target was set at all; passing null therefore unties the tween instead of
    // making it look orphaned.
    c->hasTarget = target != nullptr;
    c->target = Ref<Object>(target);
    c->targetIdentity = target;
  }
  return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
  // A nested tween must outlive its own end, because the sequence may move it back or loop over
  // it, and GoTo does nothing on a killed core.
  if (auto c = Lock()) c->autoKill = c->parent ? false : autoKill;
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  if (auto c = Lock()) c->onStart = std::move(callback);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto c = Lock()) c->onUpdate = std::move(callback);
  return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> callback) {
  if (auto c = Lock()) c->onStepComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto c = Lock()) c->onComplete = std::move(callback);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> callback) {
  if (auto c = Lock()) c->onKill = std::move(callback);
  return *this;
}
Tween& Tween::OnWaypointChange(std::function<void(int)> callback) {
  if (auto c = Lock()) c->onWaypoint = std::move(callback);
  return *this;
}

// --- Control --------------------------------------------------------------------------

void Tween::Kill(bool complete) {
  auto c = LockControl("Kill");
  if (!c) return;
  // With the target destroyed the jump is skipped, so neither the setter nor OnComplete runs. If a
  // callback during the jump kills the tween, the KillNow below finds it ended and OnKill fires
  // only once.
  if (complete && !c->TargetGone()) c->CompleteNow();
  c->KillNow();
}

void Tween::Complete() {
  auto c = LockControl("Complete");
  if (!c || c->TargetGone()) return;
  c->CompleteNow();
  // Completing does not end the tween by itself. With auto-kill off it stays at its end value,
  // ready for Rewind or Restart.
  if (c->complete && c->autoKill) c->KillNow();
}

void Tween::Pause() {
  if (auto c = LockControl("Pause")) c->playing = false;
}

void Tween::Play() {
  if (auto c = LockControl("Play")) c->playing = true;
}

void Tween::TogglePause() {
  if (auto c = LockControl("TogglePause")) c->playing = !c->playing;
}

void Tween::Restart(bool includeDelay) {
  auto c = LockControl("Restart");
  if (!c) return;
  c->RewindNow();
  c->playing = true;
  // Time counts from before the delay, so skipping a delay of 2 s means going to 2, where the
  // first loop begins.
  if (!includeDelay && c->delay > 0.0) c->GoTo(c->delay);
}

void Tween::Rewind() {
  auto c = LockControl("Rewind");
  if (!c) return;
  c->RewindNow();
  c->playing = false;
}

void Tween::Goto(float seconds, bool andPlay) {
  auto c = LockControl("Goto");
  if (!c) return;
  c->GoTo(std::max(0.0f, seconds));
  c->playing = andPlay;
  // Landing on the end counts as completing, so with auto-kill on the tween ends here even when
  // asked to stay paused.
  if (c->complete && c->autoKill) c->KillNow();
}

// --- Queries --------------------------------------------------------------------------

bool Tween::IsActive() const { return Lock() != nullptr; }

bool Tween::IsPlaying() const {
  auto c = Lock();
  return c && c->playing && !c->complete;
}

bool Tween::IsComplete() const {
  auto c = core.lock();
  return c && c->complete;
}

bool Tween::IsNested() const {
  auto c = Lock();
  return c && c->parent;
}

float Tween::Duration(bool includeLoops) const {
  auto c = Lock();
  if (!c) return 0.0f;
  if (!includeLoops) return static_cast<float>(c->duration);
  return static_cast<float>(c->FullDuration());
}

float Tween::Elapsed() const {
  auto c = Lock();
  if (!c) return 0.0f;
  // The core's clock includes the delay: with a delay of 1 s and 1.5 s on the clock the answer is
  // 0.5, and during the delay it is 0.
  return static_cast<float>(std::max(0.0, c->elapsed - c->delay));
}

int Tween::CompletedLoops() const {
  auto c = Lock();
  return c ? c->completedLoops : 0;
}

bool Tween::operator==(const Tween& other) const {
  auto a = core.lock();
  // Two empty handles are not equal, because a core must exist on the left side.
  return a && a == other.core.lock();
}

}  // namespace engine
