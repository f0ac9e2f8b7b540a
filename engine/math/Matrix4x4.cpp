/*
 * Builds and combines 4x4 transforms. Rotation, scale and translation matrices are filled in
 * element by element over the default identity, while the inverse, determinant, projections and
 * view matrix are handed to GLM through the detail conversions. rotation() and lossyScale() go the
 * other way and read the parts back out of the basis columns.
 */
#include "engine/math/Matrix4x4.h"

#include <glm/gtc/matrix_transform.hpp>  // Required for: perspectiveLH_NO, orthoLH_NO, lookAtLH

#include "engine/math/detail/Glm.h"

namespace engine {

Matrix4x4 Matrix4x4::TRS(const Vector3& pos, const Quaternion& rot, const Vector3& scale) {
  Matrix4x4 r = Rotate(rot);
  // Scaling the columns of R equals R * S without a full multiply: with scale (2, 1, 1) only
  // column 0 doubles. The translation goes into column 3, which the scale must not touch.
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= scale.x;
    r(row, 1) *= scale.y;
    r(row, 2) *= scale.z;
  }
  r(0, 3) = pos.x;
  r(1, 3) = pos.y;
  r(2, 3) = pos.z;
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& v) {
  Matrix4x4 r;
  r(0, 3) = v.x;
  r(1, 3) = v.y;
  r(2, 3) = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& q) {
  float x = q.x, y = q.y, z = q.z, w = q.w;
  Matrix4x4 r;
  r(0, 0) = 1.0f - 2.0f * (y * y + z * z);
  r(0, 1) = 2.0f * (x * y - w * z);
  r(0, 2) = 2.0f * (x * z + w * y);
  r(1, 0) = 2.0f * (x * y + w * z);
  r(1, 1) = 1.0f - 2.0f * (x * x + z * z);
  r(1, 2) = 2.0f * (y * z - w * x);
  r(2, 0) = 2.0f * (x * z - w * y);
  r(2, 1) = 2.0f * (y * z + w * x);
  r(2, 2) = 1.0f - 2.0f * (x * x + y * y);
  return r;
}

Matrix4x4 Matrix4x4::Scale(const Vector3& v) {
  Matrix4x4 r;
  r(0, 0) = v.x;
  r(1, 1) = v.y;
  r(2, 2) = v.z;
  return r;
}

Matrix4x4 Matrix4x4::Inverse(const Matrix4x4& a) {
  glm::mat4 g = detail::ToGlm(a);
  float det = glm::determinant(g);
  // Tested before inverting because the inverse divides by the determinant; a tiny non-zero value
  // still passes and can give very large elements.
  if (det == 0.0f || !std::isfinite(det)) return zero();
  return detail::FromGlm(glm::inverse(g));
}

Matrix4x4 Matrix4x4::Transpose(const Matrix4x4& a) {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = a(col, row);
  return r;
}

float Matrix4x4::determinant() const { return glm::determinant(detail::ToGlm(*this)); }

Matrix4x4 Matrix4x4::Perspective(float fovYDeg, float aspect, float zNear, float zFar) {
  return detail::FromGlm(glm::perspectiveLH_NO(fovYDeg * Mathf::Deg2Rad, aspect, zNear, zFar));
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear, float zFar) {
  return detail::FromGlm(glm::orthoLH_NO(left, right, bottom, top, zNear, zFar));
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
  return detail::FromGlm(glm::lookAtLH(detail::ToGlm(eye), detail::ToGlm(target), detail::ToGlm(up)));
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& b) const {
  // The product goes into a separate matrix, so a = a * b reads unchanged operands throughout.
  Matrix4x4 r = zero();
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += (*this)(row, k) * b(k, col);
      r(row, col) = s;
    }
  return r;
}

Quaternion Matrix4x4::rotation() const {
  // Columns 1 and 2 are enough: LookRotation normalises forward and rebuilds right from up and
  // forward, which drops the scale.
  Vector3 up(m[4], m[5], m[6]);
  Vector3 forward(m[8], m[9], m[10]);
  return Quaternion::LookRotation(forward, up);
}

Vector3 Matrix4x4::lossyScale() const {
  return {Vector3(m[0], m[1], m[2]).magnitude(), Vector3(m[4], m[5], m[6]).magnitude(),
          Vector3(m[8], m[9], m[10]).magnitude()};
}

}  // namespace engine
