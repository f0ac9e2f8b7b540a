// Quaternion: unit quaternions for rotations in the engine's left-handed frame.
// A positive angle about an axis turns clockwise seen from the axis tip towards the
// origin: yaw +90 (about +Y) turns forward into right, pitch +90 (about +X) turns
// forward into down, roll +90 (about +Z) turns right into up.
// Euler angles are degrees applied roll (Z), then pitch (X), then yaw (Y):
// Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
#pragma once

#include "engine/math/Mathf.h"
#include "engine/math/Vector3.h"

namespace engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

  static constexpr Quaternion identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  static Quaternion Euler(float xDeg, float yDeg, float zDeg);
  static Quaternion Euler(const Vector3& deg) { return Euler(deg.x, deg.y, deg.z); }
  // Angles (pitch x, yaw y, roll z) in degrees, each in [0, 360). Near pitch +-90 the
  // roll is folded into the yaw (roll reads back 0).
  Vector3 eulerAngles() const;
  void SetEulerAngles(const Vector3& deg) { *this = Euler(deg); }

  // Rotation of angleDeg about axis (normalised here); identity for a zero axis.
  static Quaternion AngleAxis(float angleDeg, const Vector3& axis);
  // Angle in [0, 360] degrees and unit axis; axis is right() for (nearly) no rotation.
  void ToAngleAxis(float& angleDeg, Vector3& axis) const;
  // Rotation whose forward is `forward` and whose up is as close to `up` as possible.
  // Identity for a zero forward; if up is parallel to forward, the shortest turn from
  // forward() is used.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
  // Shortest rotation turning direction `from` into direction `to`.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  static Quaternion Inverse(const Quaternion& q);
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
  // Angle in degrees [0, 180] between two rotations.
  static float Angle(const Quaternion& a, const Quaternion& b);

  // Normalised linear blend along the shortest path.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Constant-rate interpolation along the shortest path.
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Turns from towards to by at most maxDegreesDelta; returns `to` exactly once reached.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegreesDelta);

  static Quaternion Normalize(const Quaternion& q);
  Quaternion normalized() const { return Normalize(*this); }
  void Normalize() { *this = Normalize(*this); }

  // Same rotation, same sign: Dot > 1 - 1e-6 (about 0.16 degrees). q and -q are the same
  // rotation but compare unequal here; use Angle(a, b) == 0 for that.
  bool operator==(const Quaternion& b) const { return Dot(*this, b) > 1.0f - 1e-6f; }
  bool operator!=(const Quaternion& b) const { return !(*this == b); }
};

// Composition: (a * b) applies b first, then a.
constexpr Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by q (q must be unit).
constexpr Vector3 operator*(const Quaternion& q, const Vector3& v) {
  // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
  Vector3 u(q.x, q.y, q.z);
  Vector3 t = Vector3::Cross(u, v) * 2.0f;
  return v + t * q.w + Vector3::Cross(u, t);
}

inline Quaternion& operator*=(Quaternion& a, const Quaternion& b) { a = a * b; return a; }

}  // namespace engine
