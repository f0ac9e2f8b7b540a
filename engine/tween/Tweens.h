// Tweens: shortcuts that tween a Transform (tied to it: they end when it is destroyed),
// values, delayed calls, and the kill / complete switches by target.
//
// Every call needs a running Engine (it installs the TweenSystem on first use) and answers
// an empty handle, with a log line, when there is none or the transform is null.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Object;
class Transform;

enum class RotateMode {
  Fast = 0,       // the shortest arc to the end rotation
  FullEuler = 1,  // each euler angle from its current value to the given one (may spin past 360)
};

class Tweens {
 public:
  // --- Transform shortcuts.
  static Tween Move(Transform* t, const Vector3& to, float duration);
  static Tween MoveLocal(Transform* t, const Vector3& to, float duration);
  static Tween Rotate(Transform* t, const Quaternion& to, float duration);
  static Tween Rotate(Transform* t, const Vector3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  static Tween RotateLocal(Transform* t, const Quaternion& to, float duration);
  static Tween RotateLocal(Transform* t, const Vector3& eulerTo, float duration, RotateMode mode = RotateMode::Fast);
  static Tween Scale(Transform* t, const Vector3& to, float duration);
  static Tween Scale(Transform* t, float to, float duration);

  // Along straight segments through `waypoints` (world or local positions) from where the
  // transform is at startup. OnWaypointChange gets the index into `waypoints` of each one
  // reached, in order (backwards on yoyo returns); a transform already on waypoint 0 reaches
  // it at once. `closed` comes back to waypoint 0 at the end.
  static Tween Path(Transform* t, std::vector<Vector3> waypoints, float duration, bool closed = false);
  static Tween PathLocal(Transform* t, std::vector<Vector3> waypoints, float duration, bool closed = false);

  // To `to` in `jumps` hops, each `power` high above the straight line between the ends.
  static Tween Jump(Transform* t, const Vector3& to, float power, int jumps, float duration);
  static Tween JumpLocal(Transform* t, const Vector3& to, float power, int jumps, float duration);

  // Random offsets up to `strength` per axis around the value found at startup, about
  // `vibrato` per second, each turned up to `randomness` degrees from the opposite of the
  // last; with `fadeOut` they shrink to nothing. Ends where it started. Linear by default.
  static Tween ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeLocalPosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                                  float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeRotation(Transform* t, float duration, const Vector3& strengthDegrees, int vibrato = 10,
                             float randomness = 90.0f, bool fadeOut = true);
  static Tween ShakeScale(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
  // A kick by `punch` that swings back and forth `vibrato` times, dying out; `elasticity`
  // (0..1) is how far each swing goes past the start. Ends where it started.
  static Tween PunchLocalPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                                  float elasticity = 1.0f);
  static Tween PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10, float elasticity = 1.0f);
  static Tween PunchRotation(Transform* t, const Vector3& punchDegrees, float duration, int vibrato = 10,
                             float elasticity = 1.0f);

  // --- Values and timers.
  // A number from `from` to `to`, handed to `onValue` after each change.
  static Tween Value(float from, float to, float duration, std::function<void(float)> onValue);
  // Calls `callback` after `seconds` (real time with `unscaled`); a tween, so it can be killed.
  static Tween DelayedCall(float seconds, std::function<void()> callback, bool unscaled = false);
  static Sequence CreateSequence() { return Sequence::Create(); }

  // --- By target (the object given to SetTarget, or the transform of a shortcut).
  static int Kill(const Object* target, bool complete = false);
  static int Complete(const Object* target);
  static int KillAll(bool complete = false);
  static bool IsTweening(const Object* target);
  static int ActiveCount();

  // The ease of new tweens (sequences, shakes and punches are linear). OutQuad at start.
  static Ease DefaultEase();
  static void SetDefaultEase(Ease ease);

  // Internal: wraps a core made by the shortcuts.
  static Tween Make(const std::shared_ptr<detail::TweenCore>& core);
};

}  // namespace engine
