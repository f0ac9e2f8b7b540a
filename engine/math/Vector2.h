// Vector2: 2D float vector (UI, touch, texture coordinates). Hot ops inline.
#pragma once

#include <cassert>

#include "engine/math/Mathf.h"

namespace engine {

// A pair of floats passed by value, starting at the origin. The arithmetic operators and static
// helpers return new vectors; Normalize and the compound assignments change the object itself.
struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

  static constexpr Vector2 zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 one() { return {1.0f, 1.0f}; }
  static constexpr Vector2 up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 right() { return {1.0f, 0.0f}; }

  // i must be 0 or 1.
  float& operator[](int i) { assert(i >= 0 && i < 2); return i == 0 ? x : y; }
  float operator[](int i) const { assert(i >= 0 && i < 2); return i == 0 ? x : y; }

  // Needs no square root, so it is the cheaper choice for comparing lengths; compare it with a
  // squared limit.
  constexpr float sqrMagnitude() const { return x * x + y * y; }
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  // Unit vector in the same direction; zero for (nearly) zero vectors.
  Vector2 normalized() const {
    float m = magnitude();
    // At a length of 1e-5 or less the direction is treated as meaningless, and this also avoids
    // dividing by zero.
    return m > 1e-5f ? Vector2(x / m, y / m) : zero();
  }
  void Normalize() { *this = normalized(); }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator+(Vector2 b) const { return {x + b.x, y + b.y}; }
  constexpr Vector2 operator-(Vector2 b) const { return {x - b.x, y - b.y}; }
  // Component-wise.
  constexpr Vector2 operator*(Vector2 b) const { return {x * b.x, y * b.y}; }
  constexpr Vector2 operator/(Vector2 b) const { return {x / b.x, y / b.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // The divisor is not checked; normalized and MoveTowards test the length before they divide.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 b) { x += b.x; y += b.y; return *this; }
  constexpr Vector2& operator-=(Vector2 b) { x -= b.x; y -= b.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }
  // Exact comparison; use Distance or Mathf::Approximately for tolerance.
  constexpr bool operator==(const Vector2&) const = default;

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  // Works per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
  static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)}; }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)}; }
  // A t outside [0, 1] extrapolates: from (0, 0) to (10, 0), t = 1.5 gives (15, 0).
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
  // Steps along the straight line without passing the target: from (0, 0) towards (3, 4) with a
  // step of 2, the distance is 5 and the result (1.2, 1.6). A negative step moves away from the
  // target.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    Vector2 d = target - current;
    float dist = d.magnitude();
    // Returning target itself makes arrival exact. The zero test matters for a negative step,
    // where the first test fails and d / dist would divide by zero.
    if (dist <= maxDistanceDelta || dist == 0.0f) return target;
    return current + d / dist * maxDistanceDelta;
  }
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    float sqr = v.sqrMagnitude();
    // The root is taken only when shortening is needed: (6, 8) with limit 5 has length 10 and is
    // scaled by 0.5 to (3, 4).
    if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
    return v;
  }
  // Rotated 90 degrees counter-clockwise: (x, y) -> (-y, x).
  static constexpr Vector2 Perpendicular(Vector2 v) { return {-v.y, v.x}; }
  // The normal must be unit length, or the bounce is scaled wrongly. With dir (1, -1) and normal
  // (0, 1) the dot product is -1 and the result (1, 1).
  static constexpr Vector2 Reflect(Vector2 dir, Vector2 normal) { return dir - normal * (2.0f * Dot(normal, dir)); }
  // Unsigned angle in degrees, [0, 180]; 0 if either vector is zero.
  static float Angle(Vector2 from, Vector2 to) {
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1 or -1, where acos returns NaN, hence the clamp.
    return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  }
  // Signed angle in degrees; positive when `to` is counter-clockwise from `from` (+X to +Y).
  static float SignedAngle(Vector2 from, Vector2 to) {
    // The z part of the 3D cross product, whose sign tells the side: from (1, 0) to (0, 1) it is
    // 1, so the angle is +90.
    float s = from.x * to.y - from.y * to.x;
    return Angle(from, to) * Mathf::Sign(s);
  }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace engine
