// Shared tolerant comparisons for the math tests.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine::mathtest {

inline ::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
  if (Vector3::Distance(a, b) <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

// Same rotation, either sign. Measured from the chord |a - b| (precise for tiny angles,
// unlike acos of the dot product).
inline ::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b, float tolDeg = 0.01f) {
  Quaternion p = a.normalized(), q = b.normalized();
  double sign = Quaternion::Dot(p, q) < 0.0f ? -1.0 : 1.0;
  double dx = p.x - sign * q.x, dy = p.y - sign * q.y, dz = p.z - sign * q.z, dw = p.w - sign * q.w;
  double chord = std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
  double angle = 4.0 * std::asin(std::min(chord / 2.0, 1.0)) * 180.0 / 3.14159265358979323846;
  if (angle <= tolDeg) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " deg: (" << a.x << ", " << a.y << ", "
                                       << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", "
                                       << b.w << ")";
}

}  // namespace engine::mathtest
