/*
 * Creates, converts and blends rotations. Euler angles, axis-angle pairs and direction pairs are
 * turned into quaternions, with FromBasis as the last step for look directions. Normalize sits
 * under most results and turns near-zero input into identity. Since q and -q are the same
 * rotation, Angle and both blends first remove the sign difference, and RotateTowards relies on
 * them to take the short way round.
 */
#include "engine/math/Quaternion.h"

#include <cmath>

namespace engine {
namespace {

// Quaternion from an orthonormal basis given as the matrix columns right, up, forward.
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
  // m(row, col): column 0 = r, column 1 = u, column 2 = f.
  float m00 = r.x, m10 = r.y, m20 = r.z;
  float m01 = u.x, m11 = u.y, m21 = u.z;
  float m02 = f.x, m12 = f.y, m22 = f.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  // Pick the largest diagonal term so the square root never sees a tiny argument.
  if (trace > 0.0f) {
    // trace + 1 equals 4w², so s is 4w: a quarter of it is w, and m21 - m12 = 4wx divided by s
    // leaves x. The identity has trace 3, giving s = 4 and w = 1.
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    // Here s is 4x instead, and the next two branches do the same for y and z. Half a turn about X
    // has diagonal (1, -1, -1) and trace -1, so it comes here with s = 4 and x = 1.
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

float WrapDegrees(double deg) {
  // fmod keeps the sign of its input, so -90 stays -90 until 360 is added to give 270.
  double r = std::fmod(deg, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  // Rounding of tiny negatives can land exactly on 360.
  return f >= 360.0f ? 0.0f : f;
}

}  // namespace

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
  double hx = xDeg * 0.5 * (3.14159265358979323846 / 180.0);
  double hy = yDeg * 0.5 * (3.14159265358979323846 / 180.0);
  double hz = zDeg * 0.5 * (3.14159265358979323846 / 180.0);
  double sx = std::sin(hx), cx = std::cos(hx);
  double sy = std::sin(hy), cy = std::cos(hy);
  double sz = std::sin(hz), cz = std::cos(hz);
  // Expanded product yaw(Y) * pitch(X) * roll(Z).
  return {static_cast<float>(cy * sx * cz + sy * cx * sz),
          static_cast<float>(sy * cx * cz - cy * sx * sz),
          static_cast<float>(cy * cx * sz - sy * sx * cz),
          static_cast<float>(cy * cx * cz + sy * sx * sz)};
}

Vector3 Quaternion::eulerAngles() const {
  Quaternion q = normalized();
  double x = q.x, y = q.y, z = q.z, w = q.w;
  // Rotation matrix entries that M = Ry * Rx * Rz exposes directly.
  double m12 = 2.0 * (y * z - w * x);  // -sin(pitch)
  double m02 = 2.0 * (x * z + w * y);  // cos(pitch) sin(yaw)
  double m22 = 1.0 - 2.0 * (x * x + y * y);  // cos(pitch) cos(yaw)
  double m10 = 2.0 * (x * y + w * z);  // cos(pitch) sin(roll)
  double m11 = 1.0 - 2.0 * (x * x + z * z);  // cos(pitch) cos(roll)
  constexpr double toDeg = 180.0 / 3.14159265358979323846;
  double sinPitch = -m12;
  double pitch, yaw, roll;
  // Within about 0.08 degrees of straight up or down cos(pitch) is almost zero, so both atan2
  // calls would work on rounding noise.
  if (std::abs(sinPitch) < 0.999999) {
    pitch = std::asin(sinPitch);
    yaw = std::atan2(m02, m22);
    roll = std::atan2(m10, m11);
  } else {
    // Gimbal lock: yaw and roll turn about the same axis; put it all in yaw.
    pitch = sinPitch > 0.0 ? 3.14159265358979323846 / 2.0 : -3.14159265358979323846 / 2.0;
    double m00 = 1.0 - 2.0 * (y * y + z * z);
    double m20 = 2.0 * (x * z - w * y);
    // With roll set to 0 the first matrix column is (cos yaw, 0, -sin yaw). Euler(90, 30, 10)
    // therefore reads back as about (90, 20, 0), the same rotation.
    yaw = std::atan2(-m20, m00);
    roll = 0.0;
  }
  return {WrapDegrees(pitch * toDeg), WrapDegrees(yaw * toDeg), WrapDegrees(roll * toDeg)};
}

Quaternion Quaternion::AngleAxis(float angleDeg, const Vector3& axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  float half = angleDeg * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& angleDeg, Vector3& axis) const {
  Quaternion q = normalized();
  // Rounding can push w just past 1, where acos returns NaN. A negative w is kept, so w = -0.5
  // reads as 240 degrees.
  float w = Mathf::Clamp(q.w, -1.0f, 1.0f);
  angleDeg = 2.0f * std::acos(w) * Mathf::Rad2Deg;
  float s = std::sqrt(Mathf::Max(0.0f, 1.0f - w * w));
  if (s < 1e-6f) {
    axis = Vector3::right();
  } else {
    axis = Vector3(q.x / s, q.y / s, q.z / s);
  }
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f);
  // A tiny cross product means up is zero or parallel to forward and gives no usable right vector.
  // up is not normalised, so its length also counts towards this threshold.
  if (r.sqrMagnitude() < 1e-10f) return FromToRotation(Vector3::forward(), f);
  r.Normalize();
  // f and r are already perpendicular unit vectors, so u needs no normalising before FromBasis.
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  Vector3 a = from.normalized();
  Vector3 b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float d = Vector3::Dot(a, b);
  // Near -1 both the cross product and 1 + d vanish, so the formula below would have no axis left
  // to normalise.
  if (d < -0.999999f) {
    // Opposite: half a turn about any perpendicular axis.
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    // right() crossed with a vanishes when a lies along X; up() is then perpendicular to it.
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  // (a x b, 1 + a.b) is the half-angle rotation, up to scale.
  Vector3 c = Vector3::Cross(a, b);
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  float n = Dot(q, q);
  // Dividing by the squared length makes this a true inverse for non-unit input too; near-zero
  // input would blow up.
  if (n < 1e-12f) return identity();
  return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  // The minimum keeps rounding from taking acos out of its domain. A dot of 0.7071 gives 45
  // degrees, doubled to 90.
  float d = Mathf::Min(std::abs(Dot(a, b)), 1.0f);
  // Float noise alone puts identical rotations a few hundredths of a degree apart.
  if (d > 1.0f - 1e-6f) return 0.0f;
  return 2.0f * std::acos(d) * Mathf::Rad2Deg;
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  Quaternion r{a.x + (sign * b.x - a.x) * t, a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t,
               a.w + (sign * b.w - a.w) * t};
  return Normalize(r);
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float d = Dot(a, b);
  Quaternion c = b;
  if (d < 0.0f) {
    d = -d;
    c = {-b.x, -b.y, -b.z, -b.w};
  }
  // For small angles sinTheta nears zero and the weights below lose precision, while a straight
  // blend is almost identical. c already has the matching sign.
  if (d > 0.9995f) return LerpUnclamped(a, c, t);
  float theta = std::acos(Mathf::Min(d, 1.0f));
  float sinTheta = std::sin(theta);
  float wa = std::sin((1.0f - t) * theta) / sinTheta;
  float wb = std::sin(t * theta) / sinTheta;
  return Normalize({a.x * wa + c.x * wb, a.y * wa + c.y * wb, a.z * wa + c.z * wb, a.w * wa + c.w * wb});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Also keeps the division below from dividing by zero. With 90 degrees to go and a limit of 30,
  // t is 1/3.
  if (angle == 0.0f) return to;
  float t = maxDegreesDelta / angle;
  if (t >= 1.0f) return to;
  return SlerpUnclamped(from, to, t);
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
  float m = std::sqrt(Dot(q, q));
  if (m < 1e-6f) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

}  // namespace engine
