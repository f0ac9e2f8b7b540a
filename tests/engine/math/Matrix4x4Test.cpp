/*
 * Checks 4x4 matrices by what they do to points: building and undoing poses, storage order,
 * projections and camera views. Poses are compared with the same steps done by Quaternion and
 * Vector3, so a failure can come from either side. Where a matrix should cancel another, the
 * product is compared with the identity.
 */
#include "engine/math/Matrix4x4.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/math/MathTestUtil.h"

namespace engine {
namespace {

using mathtest::Near;
using mathtest::SameRotation;

::testing::AssertionResult NearIdentity(const Matrix4x4& m, float tol) {
  // Each element may be off by tol on its own, and the first one outside it is named in the
  // failure.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::abs(m(r, c) - (r == c ? 1.0f : 0.0f)) > tol)
        return ::testing::AssertionFailure() << "element (" << r << ", " << c << ") = " << m(r, c);
  return ::testing::AssertionSuccess();
}

struct Pose {
  Vector3 pos;
  Vector3 euler;
  Vector3 scale;
};
// Every scale is positive, so the matrices can be inverted and the scale can be read back with its
// sign.
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
    {{1, 2, 3}, {10, 20, 30}, {2, 2, 2}},
    {{-40, 5, 100}, {-80, 200, 5}, {0.5f, 3, 1.5f}},
};

TEST(Matrix4x4, TrsMatchesPiecewiseTransformAndInverts) {
  for (const Pose& p : kPoses) {
    Quaternion rot = Quaternion::Euler(p.euler);
    Matrix4x4 m = Matrix4x4::TRS(p.pos, rot, p.scale);
    Vector3 v(0.7f, -1.1f, 2.5f);
    // Scale comes first, then rotation, then translation; with uneven scales another order gives a
    // different point.
    Vector3 expect = p.pos + rot * Vector3::Scale(p.scale, v);
    EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), expect, 1e-4f));
    EXPECT_TRUE(Near(m.MultiplyPoint(v), expect, 1e-4f));
    // A direction has no position, so the translation is left out.
    EXPECT_TRUE(Near(m.MultiplyVector(v), rot * Vector3::Scale(p.scale, v), 1e-4f));
    EXPECT_TRUE(NearIdentity(m * Matrix4x4::Inverse(m), 1e-4f));
    EXPECT_TRUE(NearIdentity(m.inverse() * m, 1e-4f));
    EXPECT_TRUE(Near(m.GetPosition(), p.pos));
    EXPECT_TRUE(SameRotation(m.rotation(), rot, 0.01f));
    EXPECT_TRUE(Near(m.lossyScale(), p.scale, 1e-4f));
    // T * R * S composes the same matrix.
    Matrix4x4 composed = Matrix4x4::Translate(p.pos) * Matrix4x4::Rotate(rot) * Matrix4x4::Scale(p.scale);
    EXPECT_TRUE(NearIdentity(composed * m.inverse(), 1e-4f));
  }
  // Flattening y loses information and no inverse exists; the answer is the zero matrix rather
  // than infinities.
  EXPECT_EQ(Matrix4x4::Inverse(Matrix4x4::Scale({1, 0, 1})), Matrix4x4::zero());
}

// Element (row, column) sits at column * 4 + row, so the translation x at (0, 3) is entry 12.
TEST(Matrix4x4, LayoutIsColumnMajor) {
  Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  const float* d = t.data();
  EXPECT_EQ(d[12], 1.0f);
  EXPECT_EQ(d[13], 2.0f);
  EXPECT_EQ(d[14], 3.0f);
  EXPECT_EQ(d[15], 1.0f);
  EXPECT_EQ(t(0, 3), 1.0f);
  EXPECT_EQ(t.GetColumn(3), Vector4(1, 2, 3, 1));
  EXPECT_EQ(t.GetRow(0), Vector4(1, 0, 0, 1));
  EXPECT_EQ(Matrix4x4::Transpose(t)(3, 0), 1.0f);
  EXPECT_EQ(t * Vector4(0, 0, 0, 1), Vector4(1, 2, 3, 1));
  EXPECT_NEAR(Matrix4x4::Scale({2, 3, 4}).determinant(), 24.0f, 1e-5f);
}

TEST(Matrix4x4, PerspectiveMapsNearFarToMinusOnePlusOne) {
  const float fov = 60, aspect = 16.0f / 9.0f, n = 0.3f, f = 500;
  Matrix4x4 p = Matrix4x4::Perspective(fov, aspect, n, f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, n}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, f}).z, 1.0f, 1e-3f);
  float mid = p.MultiplyPoint({0, 0, 10}).z;
  EXPECT_GT(mid, -1.0f);
  EXPECT_LT(mid, 1.0f);
  // Left-handed view: +Z is in front (w > 0), +X maps right, +Y maps up.
  float halfH = std::tan(fov * 0.5f * Mathf::Deg2Rad) * 10;
  Vector3 top = p.MultiplyPoint({0, halfH, 10});
  Vector3 right = p.MultiplyPoint({halfH * aspect, 0, 10});
  EXPECT_NEAR(top.y, 1.0f, 1e-4f);
  EXPECT_NEAR(right.x, 1.0f, 1e-4f);
  // Uses the plain product because MultiplyPoint has already divided by w, which hides its sign.
  EXPECT_GT((p * Vector4(0, 0, 10, 1)).w, 0.0f);

  // The two points are opposite corners of the box, so all six planes are covered: near maps to -1
  // and far to +1.
  Matrix4x4 o = Matrix4x4::Ortho(-2, 2, -1, 1, 0.1f, 50);
  EXPECT_TRUE(Near(o.MultiplyPoint({2, 1, 0.1f}), Vector3(1, 1, -1), 1e-5f));
  EXPECT_TRUE(Near(o.MultiplyPoint({-2, -1, 50}), Vector3(-1, -1, 1), 1e-5f));
}

TEST(Matrix4x4, LookAtIsTheInverseOfTheCameraPose) {
  const Vector3 eye(3, 4, -5), target(-1, 0, 2);
  // The offset from eye to target is (-4, -4, 7), of length 9, so the target must appear at (0, 0,
  // 9).
  Matrix4x4 view = Matrix4x4::LookAt(eye, target);
  // The target lies straight ahead on +Z at its distance.
  EXPECT_TRUE(Near(view.MultiplyPoint3x4(target), Vector3(0, 0, Vector3::Distance(eye, target)), 1e-4f));
  EXPECT_TRUE(Near(view.MultiplyPoint3x4(eye), Vector3::zero(), 1e-4f));
  Quaternion pose = Quaternion::LookRotation(target - eye);
  Matrix4x4 camera = Matrix4x4::TRS(eye, pose, Vector3::one());
  // The view takes world to camera space and the pose takes camera to world space, so together
  // they cancel.
  EXPECT_TRUE(NearIdentity(view * camera, 1e-4f));
  // Something to the camera's right shows on +X.
  EXPECT_GT(view.MultiplyPoint3x4(eye + pose * Vector3(1, 0, 5)).x, 0.0f);
}

}  // namespace
}  // namespace engine
