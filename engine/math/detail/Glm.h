// Internal: conversions between our math types and GLM. Include only from .cpp files in
// engine/math; public headers stay free of GLM.
#pragma once

#include <cstring>  // Required for: std::memcpy

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/math/Matrix4x4.h"

namespace engine::detail {

// Both are column-major float[16], so a plain copy converts.
inline glm::mat4 ToGlm(const Matrix4x4& a) {
  glm::mat4 r;
  std::memcpy(glm::value_ptr(r), a.m, sizeof(a.m));
  return r;
}

inline Matrix4x4 FromGlm(const glm::mat4& a) {
  Matrix4x4 r;
  std::memcpy(r.m, glm::value_ptr(a), sizeof(r.m));
  return r;
}

inline glm::vec3 ToGlm(const Vector3& v) { return {v.x, v.y, v.z}; }

}  // namespace engine::detail
