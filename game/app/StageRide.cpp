#include "game/app/StageRide.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavComponents.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kStep = 0.5f;      // along the line
constexpr float kScan = 0.05f;     // across it
constexpr float kMaxHalf = 8.0f;   // widest half-road looked for
constexpr float kAbove = 1.0f;     // rays start this far above the line...
constexpr float kBelow = 1.6f;     // ...and look this far down

// The road surface height under `p`, when a road piece lies there within reach (whatever
// level object rests on it).
bool RoadAt(const Vector3& p, float& y) {
  for (const engine::RaycastHit& hit :
       engine::Physics::RaycastAll(p + Vector3(0, kAbove, 0), Vector3::down(), kAbove + kBelow)) {
    if (hit.collider && hit.collider->gameObject()->GetComponent<engine::NavMeshSource>()) {
      y = hit.point.y;
      return true;
    }
  }
  return false;
}

// How far the road reaches from `p` along `side` (a flat unit vector), at the same height.
float Reach(const Vector3& p, const Vector3& side, float y0) {
  float y = 0;
  auto on = [&](float d) { return RoadAt(p + side * d, y) && std::abs(y - y0) < 0.3f; };
  float d = 0;
  while (d + kScan <= kMaxHalf && on(d + kScan)) d += kScan;
  // The edge lies within the next step: halve it down to a millimetre or so.
  float off = d + kScan;
  for (int i = 0; i < 6; ++i) {
    float mid = (d + off) / 2;
    (on(mid) ? d : off) = mid;
  }
  return d;
}

}  // namespace

void MeasureCourse(const StageCourseB& course, StageRide& out) {
  out.length = 0;
  out.narrowest = 0;
  const auto& pts = course.points;
  float narrowest = 1e9f;
  for (size_t i = 1; i < pts.size(); ++i) {
    const Vector3 a = pts[i - 1].position, b = pts[i].position;
    const float len = (b - a).magnitude();
    out.length += len;
    Vector3 flat(b.x - a.x, 0, b.z - a.z);
    if (flat.sqrMagnitude() < 1e-6f) continue;
    flat = flat.normalized();
    const Vector3 side(flat.z, 0, -flat.x);
    // The last stretch runs onto the next stage's first pad: not this stage's road.
    const bool own = i + 1 < pts.size();
    for (float t = 0; own && t < len; t += kStep) {
      const Vector3 p = a + (b - a) * (t / len);
      float y = 0;
      if (!RoadAt(p, y)) continue;
      const float w = Reach(p, side, y) + Reach(p, side * -1.0f, y);
      if (w > 0.5f) narrowest = std::min(narrowest, w);
    }
  }
  out.narrowest = narrowest < 1e8f ? narrowest : 0;
}

void RideCourse(engine::Engine& eng, Biker& rider, Autopilot& pilot, StageCourseB& course, float maxSeconds,
                StageRide& out) {
  pilot.Follow(&course);
  const int jumpsBefore = pilot.JumpsPressed();
  const double start = engine::Time::timeAsDouble();
  // Paused frames (a popup up) add no game time: the frame count bounds those too.
  const int maxFrames = static_cast<int>(maxSeconds * 240);
  for (int f = 0; f < maxFrames && !pilot.IsFinished() && rider.IsAlive() && engine::Time::timeAsDouble() - start < maxSeconds;
       ++f)
    eng.Frame();
  out.seconds = static_cast<float>(engine::Time::timeAsDouble() - start);
  out.jumps = pilot.JumpsPressed() - jumpsBefore;
  out.finished = pilot.IsFinished();
  out.alive = rider.IsAlive();
}

}  // namespace game
