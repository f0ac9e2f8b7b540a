// Tween: a handle to a running animation of a value over time, and Sequence, a timeline of
// tweens. Handles are cheap to copy and safe forever: once the tween has ended (killed, or
// completed with auto-kill on) IsActive() answers false and every other call does nothing.
//
// Tweens start on the frame after the one they are created in, advance in the TweenSystem
// after Update and routines (game time, or real time with SetUpdate(true)), and read their
// start value when their delay has passed. Settings that shape the motion (duration, speed,
// relative, loops) must be set before the tween starts; easing and callbacks any time.
//
//   Tweens::Move(t, {0, 1, 0}, 0.5f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo)
//       .OnComplete([] { ... });
#pragma once

#include <functional>
#include <memory>

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace engine {

class Object;
namespace detail {
class TweenCore;
class SequenceCore;
}  // namespace detail

enum class LoopType {
  Restart = 0,      // each loop starts again from the start value
  Yoyo = 1,         // every other loop plays backwards
  Incremental = 2,  // each loop starts where the last one ended
};

class Tween {
 public:
  Tween() = default;

  // --- Generic tweens from the getter's value (read at startup) to `end`.
  static Tween To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  static Tween To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, Vector2 end, float duration);
  static Tween To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, Vector3 end, float duration);
  // Shortest arc between the two rotations.
  static Tween To(std::function<Quaternion()> getter, std::function<void(Quaternion)> setter, Quaternion end,
                  float duration);
  static Tween To(std::function<Color()> getter, std::function<void(Color)> setter, Color end, float duration);

  // --- Settings (each answers the same handle for chaining).
  Tween& SetEase(Ease ease);
  Tween& SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f);
  // A curve of one's own: time fraction 0..1 to progress (should map 0 to 0 and 1 to 1).
  Tween& SetEase(std::function<float(float)> curve);
  // `loops` passes in all (1 = once, -1 = endless). Tweens inside a sequence cannot be endless.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetDelay(float seconds);
  // True: advance with unscaled (real) time, so it runs while the game is paused.
  Tween& SetUpdate(bool unscaled);
  // The duration given at creation becomes a speed: units (or degrees) per second.
  Tween& SetSpeedBased(bool speedBased = true);
  // The end value becomes an offset from the start value.
  Tween& SetRelative(bool relative = true);
  // Ties the tween to an object: when it is destroyed the tween ends (OnKill fires, OnComplete
  // does not) and the tween never reaches it again. Transform shortcuts set this themselves.
  Tween& SetTarget(Object* target);
  // Off: the tween stays alive after completing, so that it can be rewound or restarted
  // (then it must be killed by hand).
  Tween& SetAutoKill(bool autoKill);

  // --- Callbacks. OnStart after the delay, before the first change; OnUpdate after each
  // change; OnStepComplete at the end of each loop; OnComplete once at the end; OnKill
  // whenever the tween ends, completed or not. Waypoint callbacks only fire on paths.
  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnKill(std::function<void()> callback);
  Tween& OnWaypointChange(std::function<void(int)> callback);

  // --- Control. Nested tweens are driven by their sequence: control the sequence instead.
  // Ends the tween; with `complete` it first jumps to the end and fires OnComplete.
  void Kill(bool complete = false);
  // Jumps to the end at once and fires OnComplete (once). Endless tweens end their current loop.
  void Complete();
  void Pause();
  void Play();
  void TogglePause();
  // Back to the start and playing; with includeDelay false the delay is skipped.
  void Restart(bool includeDelay = true);
  // Back to the start values, paused.
  void Rewind();
  // To `seconds` from the start (delay included), paused unless `andPlay`.
  void Goto(float seconds, bool andPlay = false);

  // --- Queries (false / 0 on an ended tween).
  bool IsActive() const;
  bool IsPlaying() const;
  bool IsComplete() const;
  bool IsNested() const;
  // One loop, or all loops and the delay (infinity when endless). A speed-based tween knows
  // its duration only once started.
  float Duration(bool includeLoops = true) const;
  // Seconds played, the delay excluded.
  float Elapsed() const;
  int CompletedLoops() const;

  bool operator==(const Tween& other) const;

 protected:
  friend class Sequence;
  friend class Tweens;
  explicit Tween(const std::shared_ptr<detail::TweenCore>& core);
  std::shared_ptr<detail::TweenCore> Lock() const;
  // Null when the tween ended or is nested (logged: controls go to the sequence).
  std::shared_ptr<detail::TweenCore> LockControl(const char* operation) const;

  std::weak_ptr<detail::TweenCore> core;
};

// A timeline: tweens and callbacks placed at times, played as one tween. Nested tweens are
// taken over by the sequence (they no longer run on their own); add them before the
// sequence starts.
class Sequence : public Tween {
 public:
  Sequence() = default;
  static Sequence Create();

  // After everything placed so far.
  Sequence& Append(Tween tween);
  // At the start; everything placed so far moves later by its length.
  Sequence& Prepend(Tween tween);
  // At `seconds` from the start, alongside whatever is there.
  Sequence& Insert(float seconds, Tween tween);
  // At the same time as the last appended, prepended or inserted item.
  Sequence& Join(Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& PrependCallback(std::function<void()> callback);
  Sequence& InsertCallback(float seconds, std::function<void()> callback);

 private:
  explicit Sequence(const std::shared_ptr<detail::SequenceCore>& core);
  std::shared_ptr<detail::SequenceCore> LockSequence(const char* operation) const;
};

}  // namespace engine
