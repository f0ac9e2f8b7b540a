/*
 * Builds the ready-made tweens for transforms, plain values and delayed calls. Each public factory
 * rejects a null transform, wraps access to the target in getter and setter closures, and hands a
 * new core to Register, which ties it to the target and adds it to the TweenSystem. Make then
 * turns the core, or null when no engine runs, into a handle. The remaining functions forward
 * kills and queries to the system without ever creating it.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenSystem.h"

namespace engine {
namespace {

// Never holds Ease::Unset, because SetDefaultEase turns that into OutQuad.
Ease defaultEase = Ease::OutQuad;

bool CheckTransform(const Transform* t, const char* what) {
  if (t) return true;
  Log::Warning(Str("Tween: ", what, " was given no transform; nothing is tweened. Pass the transform to animate."));
  return false;
}

// Registers `core` tied to `target` and answers its handle.
template <class Core>
std::shared_ptr<Core> Register(std::shared_ptr<Core> core, float duration, Object* target) {
  // Get adds the system if the engine has none. With no engine the core is dropped and null comes
  // back, so callers must test the result before touching its settings.
  TweenSystem* system = TweenSystem::Get();
  if (!system) return nullptr;
  // A negative duration counts as 0.
  core->duration = std::max(0.0f, duration);
  if (target) {
    // This flag stays true after the target dies, which lets TargetGone tell a lost target from a
    // tween that never had one. A tween without a target is out of reach of Kill(target).
    core->hasTarget = true;
    core->target = Ref<Object>(target);
    core->targetIdentity = target;
  }
  system->Add(core);
  return core;
}

// Getter / setter pairs that never reach a destroyed transform.
std::function<Vector3()> GetPosition(Transform* t, bool local) {
  Ref<Transform> ref(t);
  return [ref, local]() {
    Transform* x = ref.get();
    return x ? (local ? x->localPosition() : x->position()) : Vector3::zero();
  };
}
std::function<void(Vector3)> SetPosition(Transform* t, bool local) {
  Ref<Transform> ref(t);
  return [ref, local](Vector3 v) {
    if (Transform* x = ref.get()) local ? x->SetLocalPosition(v) : x->SetPosition(v);
  };
}

Tween MakeVector3(Transform* t, std::function<Vector3()> get, std::function<void(Vector3)> set, const Vector3& to,
                  float duration) {
  // Tying the core to the transform makes AfterUpdate kill the tween once the transform is
  // destroyed; the null checks in the closures cover the calls that come before that.
  auto core = Register(std::make_shared<detail::ValueTween<Vector3>>(std::move(get), std::move(set), to), duration, t);
  return Tweens::Make(core);
}

Tween MakeRotation(Transform* t, bool local, const Quaternion& to, float duration) {
  Ref<Transform> ref(t);
  auto get = [ref, local]() {
    Transform* x = ref.get();
    return x ? (local ? x->localRotation() : x->rotation()) : Quaternion::identity();
  };
  auto set = [ref, local](Quaternion q) {
    if (Transform* x = ref.get()) local ? x->SetLocalRotation(q) : x->SetRotation(q);
  };
  auto core = Register(std::make_shared<detail::ValueTween<Quaternion>>(get, set, to), duration, t);
  return Tweens::Make(core);
}

Tween MakeEulerRotation(Transform* t, bool local, const Vector3& euler, float duration, RotateMode mode) {
  // Fast blends between two orientations, so a full turn is lost: going from 0 to 360 degrees ends
  // at the orientation it began with and shows no motion. Other modes blend the angles as plain
  // numbers, so the same request passes 180 at half progress and does turn once.
  if (mode == RotateMode::Fast) return MakeRotation(t, local, Quaternion::Euler(euler), duration);
  Ref<Transform> ref(t);
  auto get = [ref, local]() {
    Transform* x = ref.get();
    return x ? (local ? x->localEulerAngles() : x->eulerAngles()) : Vector3::zero();
  };
  auto set = [ref, local](Vector3 e) {
    if (Transform* x = ref.get()) local ? x->SetLocalEulerAngles(e) : x->SetEulerAngles(e);
  };
  return MakeVector3(t, get, set, euler, duration);
}

std::vector<Vector3> ShakeKeys(double duration, const Vector3& strength, int vibrato, float randomness, bool fadeOut) {
  // For a shake, vibrato is swings per second: 10 over 0.5 seconds gives a count of 5, hence 6
  // keys with 4 offsets between the two zeros. The minimum of 2 leaves at least one offset in a
  // very short shake.
  int count = std::max(2, static_cast<int>(std::lround(std::max(1, vibrato) * std::max(0.0, duration))));
  std::vector<Vector3> keys;
  keys.reserve(static_cast<size_t>(count) + 1);
  keys.push_back(Vector3::zero());
  Vector3 dir = Random::onUnitSphere();
  for (int i = 1; i < count; ++i) {
    // Swing roughly opposite the last offset, turned by up to `randomness` degrees.
    Quaternion turn = Quaternion::AngleAxis(Random::Range(-randomness, randomness), Random::onUnitSphere());
    // Normalized each time so that rounding in the repeated turns cannot change the length. With
    // randomness 0 the direction simply flips back and forth along one line.
    dir = (turn * (dir * -1.0f)).normalized();
    // Falls in even steps; with a count of 5 the offsets are scaled by 0.8, 0.6, 0.4 and 0.2.
    float fade = fadeOut ? 1.0f - static_cast<float>(i) / static_cast<float>(count) : 1.0f;
    // Strength works per axis, so a zero component keeps that axis still.
    keys.push_back(Vector3::Scale(dir, strength) * fade);
  }
  keys.push_back(Vector3::zero());
  return keys;
}

std::vector<Vector3> PunchKeys(const Vector3& punch, int vibrato, float elasticity) {
  // For a punch, vibrato is the total number of swings, whatever the duration.
  int swings = std::max(1, vibrato);
  float e = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<Vector3> keys;
  keys.push_back(Vector3::zero());
  for (int i = 0; i < swings; ++i) {
    float amplitude = 1.0f - static_cast<float>(i) / static_cast<float>(swings);
    // Even swings go along the punch and odd ones go back past the base by the share `e`. With 4
    // swings and elasticity 0.5 the factors are 1, -0.375, 0.5 and -0.125; with elasticity 0 the
    // odd keys are zero, so it never passes the base.
    float sign = (i % 2 == 0) ? 1.0f : -e;
    keys.push_back(punch * (amplitude * sign));
  }
  keys.push_back(Vector3::zero());
  return keys;
}

enum class OffsetKind { Position, LocalPosition, LocalRotation, LocalScale };

Tween MakeOffset(Transform* t, OffsetKind kind, float duration, std::function<std::vector<Vector3>(double)> keys) {
  Ref<Transform> ref(t);
  // On the heap because two closures share it: capture writes the base and apply reads it, so
  // capture must run first. Copies made of the closures still point to the same value.
  auto base = std::make_shared<Vector3>();
  auto baseRotation = std::make_shared<Quaternion>();
  auto capture = [ref, kind, base, baseRotation]() {
    Transform* x = ref.get();
    if (!x) return;
    switch (kind) {
      case OffsetKind::Position: *base = x->position(); break;
      case OffsetKind::LocalPosition: *base = x->localPosition(); break;
      case OffsetKind::LocalRotation: *baseRotation = x->localRotation(); break;
      case OffsetKind::LocalScale: *base = x->localScale(); break;
    }
  };
  // Each call sets base plus offset rather than adding to the current value, so errors do not
  // build up and the closing zero key restores the base. Other changes to the same property during
  // the tween are overwritten.
  auto apply = [ref, kind, base, baseRotation](const Vector3& offset) {
    Transform* x = ref.get();
    if (!x) return;
    switch (kind) {
      case OffsetKind::Position: x->SetPosition(*base + offset); break;
      case OffsetKind::LocalPosition: x->SetLocalPosition(*base + offset); break;
      // Multiplied on the right, so the offset, in degrees, turns about the axes of the captured
      // rotation.
      case OffsetKind::LocalRotation: x->SetLocalRotation(*baseRotation * Quaternion::Euler(offset)); break;
      case OffsetKind::LocalScale: x->SetLocalScale(*base + offset); break;
    }
  };
  auto core = Register(std::make_shared<detail::OffsetTween>(capture, apply, std::move(keys)), duration, t);
  // The keys already carry the shape and the fade; another ease would bunch the swings together at
  // one end.
  if (core) core->ease = Ease::Linear;
  return Tweens::Make(core);
}

Tween MakeShake(Transform* t, OffsetKind kind, float duration, const Vector3& strength, int vibrato, float randomness,
                bool fadeOut) {
  if (!CheckTransform(t, "a shake")) return {};
  // Captured by value, because the keys are built after this call has returned.
  return MakeOffset(t, kind, duration, [=](double d) { return ShakeKeys(d, strength, vibrato, randomness, fadeOut); });
}

Tween MakePunch(Transform* t, OffsetKind kind, const Vector3& punch, float duration, int vibrato, float elasticity) {
  if (!CheckTransform(t, "a punch")) return {};
  return MakeOffset(t, kind, duration, [=](double) { return PunchKeys(punch, vibrato, elasticity); });
}

Tween MakePath(Transform* t, bool local, std::vector<Vector3> waypoints, float duration, bool closed) {
  if (!CheckTransform(t, "a path")) return {};
  // Only a warning: the tween is still registered and the caller gets a normal handle.
  if (waypoints.empty()) Log::Warning("Tween: a path with no waypoints stays where it is; give it at least one point.");
  auto core = Register(std::make_shared<detail::PathTween>(GetPosition(t, local), SetPosition(t, local),
                                                           std::move(waypoints), closed),
                       duration, t);
  return Tweens::Make(core);
}

Tween MakeJump(Transform* t, bool local, const Vector3& to, float power, int jumps, float duration) {
  if (!CheckTransform(t, "a jump")) return {};
  auto core = Register(std::make_shared<detail::JumpTween>(GetPosition(t, local), SetPosition(t, local), to, power, jumps),
                       duration, t);
  return Tweens::Make(core);
}

}  // namespace

// The one place where a null core becomes an empty handle, so the factories can pass on Register's
// result unchecked.
Tween Tweens::Make(const std::shared_ptr<detail::TweenCore>& core) { return core ? Tween(core) : Tween(); }

Tween Tweens::Move(Transform* t, const Vector3& to, float duration) {
  if (!CheckTransform(t, "Move")) return {};
  return MakeVector3(t, GetPosition(t, false), SetPosition(t, false), to, duration);
}

Tween Tweens::MoveLocal(Transform* t, const Vector3& to, float duration) {
  if (!CheckTransform(t, "MoveLocal")) return {};
  return MakeVector3(t, GetPosition(t, true), SetPosition(t, true), to, duration);
}

Tween Tweens::Rotate(Transform* t, const Quaternion& to, float duration) {
  if (!CheckTransform(t, "Rotate")) return {};
  return MakeRotation(t, false, to, duration);
}

Tween Tweens::Rotate(Transform* t, const Vector3& eulerTo, float duration, RotateMode mode) {
  if (!CheckTransform(t, "Rotate")) return {};
  return MakeEulerRotation(t, false, eulerTo, duration, mode);
}

Tween Tweens::RotateLocal(Transform* t, const Quaternion& to, float duration) {
  if (!CheckTransform(t, "RotateLocal")) return {};
  return MakeRotation(t, true, to, duration);
}

Tween Tweens::RotateLocal(Transform* t, const Vector3& eulerTo, float duration, RotateMode mode) {
  if (!CheckTransform(t, "RotateLocal")) return {};
  return MakeEulerRotation(t, true, eulerTo, duration, mode);
}

// Works on the local scale.
Tween Tweens::Scale(Transform* t, const Vector3& to, float duration) {
  if (!CheckTransform(t, "Scale")) return {};
  Ref<Transform> ref(t);
  auto get = [ref]() {
    Transform* x = ref.get();
    return x ? x->localScale() : Vector3::one();
  };
  auto set = [ref](Vector3 v) {
    if (Transform* x = ref.get()) x->SetLocalScale(v);
  };
  return MakeVector3(t, get, set, to, duration);
}

Tween Tweens::Scale(Transform* t, float to, float duration) { return Scale(t, Vector3(to, to, to), duration); }

// No transform check here or in the jump, shake and punch factories below; the shared Make helpers
// do it.
Tween Tweens::Path(Transform* t, std::vector<Vector3> waypoints, float duration, bool closed) {
  return MakePath(t, false, std::move(waypoints), duration, closed);
}

Tween Tweens::PathLocal(Transform* t, std::vector<Vector3> waypoints, float duration, bool closed) {
  return MakePath(t, true, std::move(waypoints), duration, closed);
}

Tween Tweens::Jump(Transform* t, const Vector3& to, float power, int jumps, float duration) {
  return MakeJump(t, false, to, power, jumps, duration);
}

Tween Tweens::JumpLocal(Transform* t, const Vector3& to, float power, int jumps, float duration) {
  return MakeJump(t, true, to, power, jumps, duration);
}

Tween Tweens::ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                            bool fadeOut) {
  return MakeShake(t, OffsetKind::Position, duration, strength, vibrato, randomness, fadeOut);
}

Tween Tweens::ShakeLocalPosition(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                                 bool fadeOut) {
  return MakeShake(t, OffsetKind::LocalPosition, duration, strength, vibrato, randomness, fadeOut);
}

// Shakes the local rotation, with the strength given in degrees for each axis.
Tween Tweens::ShakeRotation(Transform* t, float duration, const Vector3& strengthDegrees, int vibrato, float randomness,
                            bool fadeOut) {
  return MakeShake(t, OffsetKind::LocalRotation, duration, strengthDegrees, vibrato, randomness, fadeOut);
}

Tween Tweens::ShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato, float randomness,
                         bool fadeOut) {
  return MakeShake(t, OffsetKind::LocalScale, duration, strength, vibrato, randomness, fadeOut);
}

Tween Tweens::PunchLocalPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return MakePunch(t, OffsetKind::LocalPosition, punch, duration, vibrato, elasticity);
}

Tween Tweens::PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
  return MakePunch(t, OffsetKind::LocalScale, punch, duration, vibrato, elasticity);
}

Tween Tweens::PunchRotation(Transform* t, const Vector3& punchDegrees, float duration, int vibrato, float elasticity) {
  return MakePunch(t, OffsetKind::LocalRotation, punchDegrees, duration, vibrato, elasticity);
}

// No target is tied, so nothing ends this tween when an object dies: whatever `onValue` captures
// must outlive it, or the caller must kill it through the handle.
Tween Tweens::Value(float from, float to, float duration, std::function<void(float)> onValue) {
  auto core = Register(std::make_shared<detail::ValueTween<float>>(nullptr, std::move(onValue), to), duration, nullptr);
  // Needed because there is no getter: without a fixed start, Startup would take the end value as
  // the start, and a tween from 0 to 10 would sit at 10.
  if (core) core->SetStartValue(from);
  return Make(core);
}

Tween Tweens::DelayedCall(float seconds, std::function<void()> callback, bool unscaled) {
  auto core = Register(std::make_shared<detail::EmptyTween>(), 0.0f, nullptr);
  if (!core) return {};
  // The whole wait is in the delay and the duration is 0, so the tween completes as soon as the
  // delay has passed. A negative wait counts as 0.
  core->delay = std::max(0.0f, seconds);
  core->unscaled = unscaled;
  core->ease = Ease::Linear;
  // Being the completion callback, it runs early if the tween is completed by hand, as
  // KillAll(true) does, and never runs if the tween is killed first without completing.
  core->onComplete = std::move(callback);
  return Make(core);
}

// Here and in the queries below, having no engine or no system means there are no tweens, so the
// answer is 0 or false.
int Tweens::Kill(const Object* target, bool complete) {
  auto* s = TweenSystem::Find();
  return s ? s->Kill(target, complete) : 0;
}

int Tweens::Complete(const Object* target) {
  auto* s = TweenSystem::Find();
  return s ? s->Complete(target) : 0;
}

int Tweens::KillAll(bool complete) {
  auto* s = TweenSystem::Find();
  return s ? s->KillAll(complete) : 0;
}

bool Tweens::IsTweening(const Object* target) {
  auto* s = TweenSystem::Find();
  return s && s->IsTweening(target);
}

int Tweens::ActiveCount() {
  auto* s = TweenSystem::Find();
  return s ? s->ActiveCount() : 0;
}

Ease Tweens::DefaultEase() { return defaultEase; }

void Tweens::SetDefaultEase(Ease ease) { defaultEase = ease == Ease::Unset ? Ease::OutQuad : ease; }

}  // namespace engine
