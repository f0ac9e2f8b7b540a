/*
 * Turns and smooths 3D vectors. Slerp clamps t and hands over to SlerpUnclamped, which, like
 * RotateTowards, splits its inputs into length and unit direction, changes each separately and
 * multiplies them back together. Both turn directions through TurnTowards, which rotates about an
 * axis perpendicular to them. SmoothDamp works on its own and keeps its state between calls in the
 * caller's velocity.
 */
#include "engine/math/Vector3.h"

#include "engine/math/Quaternion.h"

namespace engine {
namespace {

// Any unit vector perpendicular to unit vector d.
Vector3 AnyPerpendicular(const Vector3& d) {
  Vector3 axis = Vector3::Cross(d, Vector3::up());
  // The first cross product vanishes when d is nearly vertical; right is then far from parallel to
  // d.
  if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(d, Vector3::right());
  return axis.normalized();
}

// Unit direction `a` turned by `step` radians towards unit `b`. Opposite directions turn
// about an arbitrary perpendicular axis.
Vector3 TurnTowards(const Vector3& a, const Vector3& b, float step) {
  Vector3 axis = Vector3::Cross(a, b);
  // The squared length is the squared sine of the angle, so it is tiny for both equal and opposite
  // directions; the dot product tells them apart.
  if (axis.sqrMagnitude() < 1e-10f) {
    if (Vector3::Dot(a, b) > 0.0f) return a;
    axis = AnyPerpendicular(a);
  } else {
    axis.Normalize();
  }
  return (Quaternion::AngleAxis(step * Mathf::Rad2Deg, axis) * a).normalized();
}

}  // namespace

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }

Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  float ma = a.magnitude();
  float mb = b.magnitude();
  // A near-zero vector has no direction to turn, so blend in a straight line.
  if (ma < 1e-6f || mb < 1e-6f) return LerpUnclamped(a, b, t);
  Vector3 da = a / ma;
  Vector3 db = b / mb;
  float angle = std::acos(Mathf::Clamp(Dot(da, db), -1.0f, 1.0f));
  float length = ma + (mb - ma) * t;
  // From (2, 0, 0) to (0, 4, 0) at t = 0.5, this turns 45 degrees and gives length 3.
  return TurnTowards(da, db, angle * t) * length;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target, float maxRadiansDelta,
                               float maxMagnitudeDelta) {
  float mc = current.magnitude();
  float mt = target.magnitude();
  if (mc < 1e-6f || mt < 1e-6f) return MoveTowards(current, target, maxMagnitudeDelta);
  Vector3 dc = current / mc;
  Vector3 dt = target / mt;
  float angle = std::acos(Mathf::Clamp(Dot(dc, dt), -1.0f, 1.0f));
  float length = Mathf::MoveTowards(mc, mt, maxMagnitudeDelta);
  // Taking dt when it is within reach prevents overshooting.
  Vector3 dir = angle <= maxRadiansDelta ? dt : TurnTowards(dc, dt, maxRadiansDelta);
  return dir * length;
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float maxSpeed, float deltaTime) {
  // Written as a negation so that NaN is caught too; velocity stays unchanged.
  if (!(deltaTime > 0.0f)) return current;
  // Same spring as Mathf::SmoothDamp, with the speed limit on the vector's length.
  smoothTime = Mathf::Max(0.0001f, smoothTime);
  float omega = 2.0f / smoothTime;
  float x = omega * deltaTime;
  float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  Vector3 change = ClampMagnitude(current - target, maxSpeed * smoothTime);
  Vector3 goal = current - change;
  Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vector3 output = goal + (change + temp) * decay;
  // A positive dot product means the step went past the target, so stop there.
  if (Dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = zero();
  }
  return output;
}

}  // namespace engine
