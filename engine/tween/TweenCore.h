// Internal to engine/tween: the state behind a Tween handle. Not for game code; include
// Tween.h / Tweens.h instead.
//
// [SECTION] TweenCore: timing, loops, callbacks; one virtual ApplyAt per kind of tween.
// [SECTION] ValueTween<T>: getter/setter tweens (floats, vectors, rotations, colours).
// [SECTION] PathTween, OffsetTween, JumpTween: transform shortcuts with shapes of their own.
// [SECTION] SequenceCore: a timeline of nested tweens and callbacks.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine::detail {

class SequenceCore;

class TweenCore {
 public:
  TweenCore();
  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // --- Settings.
  Ease ease = Ease::OutQuad;
  EaseParams easeParams;
  std::function<float(float)> curve;  // overrides `ease` when set
  int loops = 1;                      // -1: endless
  LoopType loopType = LoopType::Restart;
  double delay = 0.0;
  double duration = 0.0;  // one loop; a speed (units per second) until startup when speedBased
  bool speedBased = false;
  bool relative = false;
  bool unscaled = false;
  bool autoKill = true;
  bool hasTarget = false;
  Ref<Object> target;
  const Object* targetIdentity = nullptr;  // for Kill(target); never dereferenced

  std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
  std::function<void(int)> onWaypoint;

  // --- State.
  bool playing = true;
  bool started = false;
  bool complete = false;
  bool killed = false;
  SequenceCore* parent = nullptr;  // set when nested: the sequence drives it and owns it
  int64_t createdFrame = 0;
  double elapsed = 0.0;  // including the delay
  int completedLoops = 0;

  // Infinity for endless loops.
  double FullDuration() const;
  bool TargetGone() const { return hasTarget && !target.alive(); }
  float Eased(float t) const;
  // Fraction of the current loop after the yoyo turn and the ease.
  float Progress(int loop, double frac) const;

  // Moves to `t` seconds from the start (delay included), firing callbacks on the way.
  void GoTo(double t);
  // Jumps to the end (the end of the current loop for endless tweens) and fires OnComplete.
  void CompleteNow();
  // Back to the start values without callbacks; OnStart does not fire again.
  void RewindNow();
  // Marks the tween dead and fires OnKill once. Its handle answers IsActive() == false.
  void KillNow();

 protected:
  // Reads start values. Runs once, when the delay has passed.
  virtual void Startup() {}
  // Shows the state at fraction `frac` (0..1) of loop `loop`.
  virtual void ApplyAt(int loop, double frac) = 0;
  // Called when the tween goes back to its very start (rewind, restart).
  virtual void OnRewound() {}

 private:
  void Fire(const std::function<void()>& callback);
};

// ---------------------------------------------------------------------------------------

template <class T>
struct ValueTraits;

template <>
struct ValueTraits<float> {
  static float Interp(float a, float b, float t) { return a + (b - a) * t; }
  static float Add(float a, float b) { return a + b; }
  static float Sub(float a, float b) { return a - b; }
  static float Scale(float a, int n) { return a * static_cast<float>(n); }
  static float Distance(float a, float b) { return b > a ? b - a : a - b; }
};
template <>
struct ValueTraits<Vector2> {
  static Vector2 Interp(Vector2 a, Vector2 b, float t) { return Vector2::LerpUnclamped(a, b, t); }
  static Vector2 Add(Vector2 a, Vector2 b) { return a + b; }
  static Vector2 Sub(Vector2 a, Vector2 b) { return a - b; }
  static Vector2 Scale(Vector2 a, int n) { return a * static_cast<float>(n); }
  static float Distance(Vector2 a, Vector2 b) { return Vector2::Distance(a, b); }
};
template <>
struct ValueTraits<Vector3> {
  static Vector3 Interp(const Vector3& a, const Vector3& b, float t) { return Vector3::LerpUnclamped(a, b, t); }
  static Vector3 Add(const Vector3& a, const Vector3& b) { return a + b; }
  static Vector3 Sub(const Vector3& a, const Vector3& b) { return a - b; }
  static Vector3 Scale(const Vector3& a, int n) { return a * static_cast<float>(n); }
  static float Distance(const Vector3& a, const Vector3& b) { return Vector3::Distance(a, b); }
};
template <>
struct ValueTraits<Color> {
  static Color Interp(const Color& a, const Color& b, float t) { return Color::LerpUnclamped(a, b, t); }
  static Color Add(const Color& a, const Color& b) { return a + b; }
  static Color Sub(const Color& a, const Color& b) { return a - b; }
  static Color Scale(const Color& a, int n) { return a * static_cast<float>(n); }
  static float Distance(const Color& a, const Color& b) {
    Color d = b - a;
    return std::sqrt(d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a);
  }
};
// Rotations: relative means "turn further by", distance is in degrees, incremental loops
// keep turning by the same amount each loop.
template <>
struct ValueTraits<Quaternion> {
  static Quaternion Interp(const Quaternion& a, const Quaternion& b, float t) { return Quaternion::SlerpUnclamped(a, b, t); }
  static Quaternion Add(const Quaternion& a, const Quaternion& b) { return Quaternion::Normalize(b * a); }
  static Quaternion Sub(const Quaternion& a, const Quaternion& b) { return Quaternion::Normalize(a * Quaternion::Inverse(b)); }
  static Quaternion Scale(const Quaternion& a, int n) {
    Quaternion r = Quaternion::identity();
    for (int i = 0; i < n && i < 64; ++i) r = a * r;
    return Quaternion::Normalize(r);
  }
  static float Distance(const Quaternion& a, const Quaternion& b) { return Quaternion::Angle(a, b); }
};

template <class T>
class ValueTween final : public TweenCore {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end)
      : getter(std::move(get)), setter(std::move(set)), endInput(end), endValue(end) {}

  // Fixes the start value now rather than at startup (tweens "from a to b").
  void SetStartValue(T value) {
    fixedStart = true;
    startValue = value;
  }

 protected:
  void Startup() override {
    if (!fixedStart) startValue = getter ? getter() : endInput;
    endValue = relative ? ValueTraits<T>::Add(startValue, endInput) : endInput;
    change = ValueTraits<T>::Sub(endValue, startValue);
    if (speedBased) {
      double speed = duration;
      duration = speed > 0.0 ? ValueTraits<T>::Distance(startValue, endValue) / speed : 0.0;
    }
  }
  void ApplyAt(int loop, double frac) override {
    if (TargetGone() || !setter) return;
    float p = Progress(loop, frac);
    // The ends exactly: start + (end - start) can round a float away from `end`.
    T value = p == 1.0f ? endValue : (p == 0.0f ? startValue : ValueTraits<T>::Interp(startValue, endValue, p));
    if (loopType == LoopType::Incremental && loop > 0) value = ValueTraits<T>::Add(value, ValueTraits<T>::Scale(change, loop));
    setter(value);
  }

 private:
  std::function<T()> getter;
  std::function<void(T)> setter;
  T endInput;
  T startValue{};
  T endValue;
  T change{};
  bool fixedStart = false;
};

// Straight segments through the waypoints. The start is the mover's position at startup;
// when that is the first waypoint already, the two merge (waypoint 0 is then reached at
// once). OnWaypointChange gets indices into the given waypoint list.
class PathTween final : public TweenCore {
 public:
  PathTween(std::function<Vector3()> get, std::function<void(Vector3)> set, std::vector<Vector3> waypoints, bool closed);

 protected:
  void Startup() override;
  void ApplyAt(int loop, double frac) override;
  void OnRewound() override { lastNode = -1.0; lastLoop = -1; }

 private:
  double NodeAt(double distance, Vector3& position) const;
  void FireCrossed(double from, double to);
  int WaypointOfNode(int node) const;

  std::function<Vector3()> getter;
  std::function<void(Vector3)> setter;
  std::vector<Vector3> points;
  bool closedPath;
  std::vector<Vector3> nodes;
  std::vector<double> cumulative;
  int nodeOffset = 0;  // 1 when the start position is a node of its own
  double length = 0.0;
  double lastNode = -1.0;
  int lastLoop = -1;
};

// A shape of offsets from the value found at startup: shakes and punches. `capture` reads
// the base value, `apply` shows base + offset, `makeKeys` builds the offsets (first and last 0).
class OffsetTween final : public TweenCore {
 public:
  OffsetTween(std::function<void()> capture, std::function<void(const Vector3&)> apply,
              std::function<std::vector<Vector3>(double duration)> makeKeys)
      : captureFn(std::move(capture)), applyFn(std::move(apply)), makeKeysFn(std::move(makeKeys)) {}

 protected:
  void Startup() override;
  void ApplyAt(int loop, double frac) override;

 private:
  std::function<void()> captureFn;
  std::function<void(const Vector3&)> applyFn;
  std::function<std::vector<Vector3>(double)> makeKeysFn;
  std::vector<Vector3> keys;
};

// Moves to `end` while hopping `jumps` times, each hop a parabola `power` high (world Y).
class JumpTween final : public TweenCore {
 public:
  JumpTween(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float power, int jumps)
      : getter(std::move(get)), setter(std::move(set)), endInput(end), jumpPower(power), jumpCount(jumps < 1 ? 1 : jumps) {}

 protected:
  void Startup() override;
  void ApplyAt(int loop, double frac) override;

 private:
  std::function<Vector3()> getter;
  std::function<void(Vector3)> setter;
  Vector3 endInput, startValue, endValue;
  float jumpPower;
  int jumpCount;
};

// Does nothing but wait; callbacks do the work (delayed calls, intervals).
class EmptyTween final : public TweenCore {
 protected:
  void ApplyAt(int, double) override {}
};

// ---------------------------------------------------------------------------------------

class SequenceCore final : public TweenCore {
 public:
  struct Entry {
    double at = 0.0;
    std::shared_ptr<TweenCore> tween;  // null for a callback
    std::function<void()> callback;
    bool fired = false;
  };

  SequenceCore();
  // Nests `child` at `at` seconds; false (logged) when the child cannot be nested.
  bool Insert(double at, const std::shared_ptr<TweenCore>& child);
  void InsertCallback(double at, std::function<void()> callback);
  // Moves everything already placed `seconds` later.
  void Shift(double seconds);
  double End() const { return endTime; }
  double lastStart = 0.0;  // where the last appended or inserted item begins (for Join)

 protected:
  void Startup() override;
  void ApplyAt(int loop, double frac) override;
  void OnRewound() override;

 private:
  void DriveTo(double s);
  std::vector<Entry> entries;
  double endTime = 0.0;
  double lastS = 0.0;
  int lastLoop = -1;
};

}  // namespace engine::detail
