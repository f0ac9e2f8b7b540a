/*
 * Advances tweens by turning a point on their clock into a loop number and a fraction, then
 * letting each kind show that moment. GoTo is the centre: it runs Startup once when the delay has
 * passed, fires callbacks in order and calls ApplyAt, and completing is built on it too. A
 * sequence is itself a tween whose ApplyAt moves its children through their own GoTo. User
 * callbacks may kill the tween at any point, so killed is checked again wherever work remains
 * after one.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tweens.h"

namespace engine::detail {
namespace {
// Frame times are floats: 30 steps of 1/60 s may sum to a hair under 0.5 s. Within this
// margin a loop counts as finished, so a tween ends on the frame its duration says.
constexpr double kTimeEpsilon = 1e-5;
// Bounds the work of one update when a huge step crosses many short loops.
constexpr int kMaxLoopsPerStep = 10000;
}  // namespace

// The default ease is copied at creation, so changing the default later leaves existing tweens as
// they are.
TweenCore::TweenCore() : ease(Tweens::DefaultEase()), createdFrame(Time::frameCount()) {}

double TweenCore::FullDuration() const {
  if (loops < 0) return std::numeric_limits<double>::infinity();
  // The delay is counted once, not per loop: a delay of 1, a duration of 2 and 3 loops make 7
  // seconds.
  return delay + duration * loops;
}

float TweenCore::Eased(float t) const {
  if (curve) return curve(t);
  return Easing::Evaluate(ease, t, easeParams);
}

float TweenCore::Progress(int loop, double frac) const {
  double f = std::clamp(frac, 0.0, 1.0);
  // Time is mirrored before easing, so the way back retraces the same curve: a quarter into loop 1
  // shows what three quarters into loop 0 showed.
  if (loopType == LoopType::Yoyo && (loop % 2) == 1) f = 1.0 - f;
  return Eased(static_cast<float>(f));
}

void TweenCore::Fire(const std::function<void()>& callback) {
  if (callback) callback();
}

// Takes an absolute time, delay included, and may move either way. It ignores playing, so paused
// tweens and nested ones can be placed too.
void TweenCore::GoTo(double t) {
  if (killed) return;
  if (loops == 0) loops = 1;
  t = std::max(0.0, t);
  // Until a speed-based tween has started, duration holds its speed and cannot limit the time. The
  // limit is applied after Startup instead.
  if (started && !speedBased) t = std::min(t, FullDuration());
  const bool backward = t < elapsed;
  elapsed = t;

  // A started tween gets here by moving back into its delay and shows its start value; one that
  // has not started only has its clock set.
  if (t + kTimeEpsilon < delay) {
    if (started) {
      ApplyAt(0, 0.0);
      completedLoops = 0;
      complete = false;
      Fire(onUpdate);
    }
    return;
  }
  if (!started) {
    // Set before Startup and OnStart, so a callback that moves this tween does not start it a
    // second time.
    started = true;
    Startup();
    speedBased = false;  // the duration is now known
    Fire(onStart);
    if (killed) return;
    elapsed = t = std::min(t, FullDuration());
  }

  const double local = t - delay;
  int loopsDone;
  if (duration <= 0.0) {
    // With no duration there is nothing to divide by: a finite tween finishes all its loops at
    // once, an endless one counts one more loop per call.
    loopsDone = loops < 0 ? completedLoops + 1 : loops;
  } else {
    // The margin turns 0.499999 s of a 0.5 s loop into one finished loop. The cap keeps a huge
    // quotient from overflowing the int, also when 1 is added later.
    double n = std::floor((local + kTimeEpsilon) / duration);
    loopsDone = n > static_cast<double>(std::numeric_limits<int>::max() / 2) ? std::numeric_limits<int>::max() / 2
                                                                            : static_cast<int>(n);
    if (loops >= 0) loopsDone = std::min(loopsDone, loops);
  }
  const bool finished = loops >= 0 && loopsDone >= loops;

  // Going from 0.5 to 2.5 with a duration of 1 shows the ends of loops 0 and 1 here, then the
  // middle of loop 2 below. When the tween finishes, its last loop is left to the finished branch.
  if (!backward && loopsDone > completedLoops) {
    // Show the end of each loop crossed, so step callbacks see the value they mark.
    int last = finished ? loops - 1 : loopsDone;
    // When more loops were crossed than the bound allows, the earliest are skipped along with
    // their step callbacks.
    int first = std::max(completedLoops, last - kMaxLoopsPerStep);
    for (int k = first; k < last; ++k) {
      ApplyAt(k, 1.0);
      completedLoops = k + 1;
      Fire(onStepComplete);
      if (killed) return;
    }
  }
  completedLoops = loopsDone;

  if (finished) {
    ApplyAt(loops - 1, 1.0);
    Fire(onUpdate);
    if (killed) return;
    // The flag makes the end callbacks fire once however often the end is shown, and it is set
    // before them so that calling Complete from one does nothing.
    if (!complete) {
      complete = true;
      Fire(onStepComplete);
      if (killed) return;
      Fire(onComplete);
    }
    return;
  }
  // Moving back from the end clears the flag, so arriving there again fires the end callbacks
  // again.
  complete = false;
  // With a duration of 2, a local time of 5 is loop 2 at 0.5. The margin above can make this
  // slightly negative, which Progress clamps.
  double frac = duration > 0.0 ? (local - loopsDone * duration) / duration : 0.0;
  ApplyAt(loopsDone, frac);
  Fire(onUpdate);
}

void TweenCore::CompleteNow() {
  if (killed || complete) return;
  if (loops < 0) {
    // Endless: finish the loop in progress.
    int done = started ? completedLoops : 0;
    // The tween is finite from here on: with 4 loops done, it ends with the fifth.
    loops = done + 1;
  }
  if (!started) {
    // Reach startup first, so start values are read before the end is shown.
    GoTo(delay);
    if (killed) return;
  }
  // Read only after the start, when a speed-based tween knows its real duration.
  GoTo(FullDuration());
}

void TweenCore::RewindNow() {
  if (killed) return;
  // Must come before OnRewound: a sequence compares against its last time to see that it is going
  // backwards, and OnRewound clears that. The tween stays started, so its start value is not read
  // again and OnStart does not repeat.
  if (started) ApplyAt(0, 0.0);
  OnRewound();
  elapsed = 0.0;
  completedLoops = 0;
  complete = false;
}

void TweenCore::KillNow() {
  if (killed) return;
  // Set before OnKill fires, so a callback that kills the tween again returns at once.
  killed = true;
  playing = false;
  Fire(onKill);
}

// --- PathTween --------------------------------------------------------------------------

PathTween::PathTween(std::function<Vector3()> get, std::function<void(Vector3)> set, std::vector<Vector3> waypoints,
                     bool closed)
    : getter(std::move(get)), setter(std::move(set)), points(std::move(waypoints)), closedPath(closed) {}

// Builds the list of nodes from the current position and the waypoints. The position becomes a
// node of its own only if it is not already at the first waypoint, and nodeOffset remembers that
// extra node.
void PathTween::Startup() {
  Vector3 start = getter ? getter() : (points.empty() ? Vector3::zero() : points.front());
  nodes.clear();
  nodeOffset = 0;
  if (points.empty() || Vector3::Distance(start, points.front()) > 1e-4f) {
    nodes.push_back(start);
    nodeOffset = 1;
  }
  nodes.insert(nodes.end(), points.begin(), points.end());
  // A closed path returns to its first waypoint, not to where the object stood.
  if (closedPath && !points.empty()) nodes.push_back(points.front());
  // Holds the distance from the first node to each node, so progress means distance travelled and
  // a linear ease keeps an even speed across segments of different lengths.
  cumulative.assign(nodes.size(), 0.0);
  for (size_t i = 1; i < nodes.size(); ++i)
    cumulative[i] = cumulative[i - 1] + Vector3::Distance(nodes[i - 1], nodes[i]);
  length = cumulative.empty() ? 0.0 : cumulative.back();
  if (speedBased) {
    double speed = duration;
    // A length of 10 at a speed of 5 takes 2 s; a speed of 0 or less gives no duration, so the
    // path ends at once.
    duration = speed > 0.0 ? length / speed : 0.0;
  }
  // Just below node 0, so the first step counts node 0 as reached.
  lastNode = -1.0;
  lastLoop = -1;
}

// Writes the position and returns a fractional node index. With nodes at distances 0, 4 and 10, a
// distance of 7 is halfway along the second segment and gives 1.5.
double PathTween::NodeAt(double distance, Vector3& position) const {
  if (nodes.size() < 2) {
    position = nodes.empty() ? Vector3::zero() : nodes.front();
    return 0.0;
  }
  // Curves that overshoot are held at the ends of the path.
  distance = std::clamp(distance, 0.0, length);
  // Last segment whose start is at or before `distance`, skipping zero-length ones.
  size_t i = static_cast<size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), distance) - cumulative.begin());
  i = i == 0 ? 0 : i - 1;
  if (i >= nodes.size() - 1) {
    position = nodes.back();
    return static_cast<double>(nodes.size() - 1);
  }
  double seg = cumulative[i + 1] - cumulative[i];
  double f = seg > 0.0 ? (distance - cumulative[i]) / seg : 1.0;
  position = Vector3::LerpUnclamped(nodes[i], nodes[i + 1], static_cast<float>(f));
  return static_cast<double>(i) + f;
}

int PathTween::WaypointOfNode(int node) const {
  // Gives -1 for the added start node. With that node and 3 waypoints on a closed path, node 4 has
  // index 3 and wraps to waypoint 0.
  int index = node - nodeOffset;
  if (index < 0) return -1;
  int count = static_cast<int>(points.size());
  return count == 0 ? -1 : index % count;  // a closed path's last node is waypoint 0 again
}

void PathTween::FireCrossed(double from, double to) {
  if (!onWaypoint) return;
  if (to > from) {
    // The node moved from is left out and the one arrived at is included, so resting on a node
    // does not report it twice. From 0.5 to 2.2 reports nodes 1 and 2; the way back reports 2,
    // then 1.
    for (int k = static_cast<int>(std::floor(from)) + 1; k <= static_cast<int>(std::floor(to + 1e-9)); ++k) {
      int w = WaypointOfNode(k);
      if (w >= 0) onWaypoint(w);
      if (killed) return;
    }
  } else if (to < from) {
    for (int k = static_cast<int>(std::ceil(from)) - 1; k >= static_cast<int>(std::ceil(to - 1e-9)); --k) {
      int w = WaypointOfNode(k);
      if (w >= 0) onWaypoint(w);
      if (killed) return;
    }
  }
}

void PathTween::ApplyAt(int loop, double frac) {
  if (TargetGone()) return;
  float p = Progress(loop, frac);
  Vector3 position;
  double node = NodeAt(p * length, position);
  // Each further loop is moved by the whole offset from the first node to the last.
  if (loopType == LoopType::Incremental && loop > 0 && nodes.size() > 1)
    position += (nodes.back() - nodes.front()) * static_cast<float>(loop);
  if (setter) setter(position);
  if (loop != lastLoop) {
    // A restart jumps back to the first node: it is reached anew. A yoyo turn continues.
    if (loopType != LoopType::Yoyo) lastNode = -1.0;
    lastLoop = loop;
  }
  double from = lastNode;
  // Stored before the callbacks run, so one that moves this tween measures from the new place.
  lastNode = node;
  FireCrossed(from, node);
}

// --- OffsetTween ------------------------------------------------------------------------

void OffsetTween::Startup() {
  if (captureFn) captureFn();
  keys = makeKeysFn ? makeKeysFn(duration) : std::vector<Vector3>{};
  // ApplyAt subtracts 2 from the unsigned key count, which would wrap round with fewer keys. Two
  // zero keys mean no offset.
  if (keys.size() < 2) keys = {Vector3::zero(), Vector3::zero()};
}

void OffsetTween::ApplyAt(int loop, double frac) {
  if (TargetGone() || !applyFn) return;
  float p = Mathf::Clamp01(Progress(loop, frac));
  // Keys are evenly spaced: with 5 of them, progress 0.6 gives 2.4, which is 0.4 of the way from
  // key 2 to key 3. The limit on the next line keeps progress 1 in the last segment.
  float x = p * static_cast<float>(keys.size() - 1);
  size_t i = std::min(static_cast<size_t>(x), keys.size() - 2);
  applyFn(Vector3::LerpUnclamped(keys[i], keys[i + 1], x - static_cast<float>(i)));
}

// --- JumpTween --------------------------------------------------------------------------

void JumpTween::Startup() {
  startValue = getter ? getter() : Vector3::zero();
  endValue = relative ? startValue + endInput : endInput;
  if (speedBased) {
    double speed = duration;
    // The speed applies to the straight line between the ends, not to the arc of the hops.
    duration = speed > 0.0 ? Vector3::Distance(startValue, endValue) / speed : 0.0;
  }
}

void JumpTween::ApplyAt(int loop, double frac) {
  if (TargetGone() || !setter) return;
  float p = Progress(loop, frac);
  Vector3 position = p == 1.0f ? endValue : Vector3::LerpUnclamped(startValue, endValue, p);
  // Each hop is a parabola over its share of the progress, `jumpPower` high at its middle.
  float hops = Mathf::Clamp01(p) * static_cast<float>(jumpCount);
  // The fraction within the current hop. With 2 hops, progress 0.25 gives 0.5, where 4 * f * (1 -
  // f) is 1 and the full jumpPower is added.
  float f = hops - std::floor(hops);
  if (p >= 1.0f) f = 0.0f;
  position.y += jumpPower * 4.0f * f * (1.0f - f);
  if (loopType == LoopType::Incremental && loop > 0) position += (endValue - startValue) * static_cast<float>(loop);
  setter(position);
}

// --- SequenceCore -----------------------------------------------------------------------

SequenceCore::SequenceCore() { ease = Ease::Linear; }

// The refusals come before any change, so a refused child keeps running on its own settings.
bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& child) {
  if (!child || child->killed) {
    Log::Warning("Tween: cannot add an ended tween to a sequence; create the tween right before adding it.");
    return false;
  }
  if (child.get() == this || child->parent) {
    Log::Warning("Tween: the tween is already in a sequence; a tween can be nested once.");
    return false;
  }
  if (child->started) {
    Log::Warning("Tween: cannot add a tween that has already started to a sequence; add it on the frame it is created.");
    return false;
  }
  if (started) {
    Log::Warning("Tween: cannot add to a sequence that has already started; build sequences before they play.");
    return false;
  }
  if (child->loops < 0) {
    Log::Warning("Tween: endless loops inside a sequence would never end; playing it once. Loop the sequence instead.");
    child->loops = 1;
  }
  if (child->speedBased) {
    Log::Warning("Tween: a speed-based tween has no duration until it starts; in a sequence it plays as a duration.");
    child->speedBased = false;
  }
  child->parent = this;
  // The child has to survive its end so that later passes and rewinds can move it again.
  child->autoKill = false;
  Entry e;
  e.at = std::max(0.0, at);
  e.tween = child;
  // Stable by start time: equal starts keep the order they were added in.
  auto pos = std::upper_bound(entries.begin(), entries.end(), e.at, [](double a, const Entry& x) { return a < x.at; });
  entries.insert(pos, std::move(e));
  lastStart = std::max(0.0, at);
  // The child's own delay and loops count: placed at 1 with a delay of 0.5 and one pass of 2 s, it
  // ends at 3.5.
  endTime = std::max(endTime, lastStart + child->FullDuration());
  duration = endTime;
  return true;
}

void SequenceCore::InsertCallback(double at, std::function<void()> callback) {
  if (started) {
    Log::Warning("Tween: cannot add to a sequence that has already started; build sequences before they play.");
    return;
  }
  Entry e;
  e.at = std::max(0.0, at);
  e.callback = std::move(callback);
  auto pos = std::upper_bound(entries.begin(), entries.end(), e.at, [](double a, const Entry& x) { return a < x.at; });
  entries.insert(pos, std::move(e));
  endTime = std::max(endTime, e.at);
  duration = endTime;
}

void SequenceCore::Shift(double seconds) {
  // Moving the entries by one amount keeps them sorted, which the binary searches above rely on.
  for (auto& e : entries) e.at += seconds;
  endTime += seconds;
  duration = endTime;
}

void SequenceCore::Startup() {
  duration = endTime;
  lastS = 0.0;
  // No pass shown yet, so the first ApplyAt has no earlier pass to undo.
  lastLoop = -1;
}

void SequenceCore::OnRewound() {
  lastS = 0.0;
  lastLoop = -1;
  for (auto& e : entries) e.fired = false;
}

// Moves the nested tweens to time s. Forwards it goes in start order, so the later tween decides a
// shared value; backwards it goes in reverse, so the value returns to what the earliest one
// started from. Callbacks fire only on the way forwards.
void SequenceCore::DriveTo(double s) {
  if (s >= lastS) {
    for (size_t i = 0; i < entries.size() && !killed; ++i) {
      Entry& e = entries[i];
      // A child is left untouched until its time comes, so it reads its start value after the
      // tweens before it have done their work.
      if (s < e.at) continue;
      if (!e.tween) {
        if (!e.fired) {
          e.fired = true;
          if (e.callback) e.callback();
        }
        continue;
      }
      double local = std::min(s - e.at, e.tween->FullDuration());
      // A child already at its place is not applied again, so a finished one does not overwrite
      // what a later tween or other code has since set.
      if (!e.tween->started || local != e.tween->elapsed) e.tween->GoTo(local);
    }
  } else {
    for (size_t i = entries.size(); i-- > 0 && !killed;) {
      Entry& e = entries[i];
      // A child that never started has changed nothing, so there is nothing to take back.
      if (!e.tween || !e.tween->started) continue;
      double local = std::clamp(s - e.at, 0.0, e.tween->FullDuration());
      if (local != e.tween->elapsed) e.tween->GoTo(local);
    }
  }
  lastS = s;
}

void SequenceCore::ApplyAt(int loop, double frac) {
  if (TargetGone()) return;
  // The sequence's ease bends the time of the whole timeline: with an end time of 4, progress 0.25
  // places the children at 1 s.
  double s = static_cast<double>(Progress(loop, frac)) * endTime;
  if (loop != lastLoop) {
    if (lastLoop >= 0 && loopType != LoopType::Yoyo) {
      // A new pass from the start: put every nested tween back, latest first.
      for (size_t i = entries.size(); i-- > 0;)
        if (entries[i].tween && entries[i].tween->started) entries[i].tween->GoTo(0.0);
      // Makes the next DriveTo run forwards from the start. A yoyo pass keeps its last time
      // instead and turns round from there.
      lastS = 0.0;
    }
    // Each pass may fire its callbacks again.
    for (auto& e : entries) e.fired = false;
    lastLoop = loop;
  }
  DriveTo(s);
}

}  // namespace engine::detail
