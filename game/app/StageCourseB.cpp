/*
 * Finds a stage's course by its ID or by its distance from a position, among the StageCourseB
 * objects of the scene. Distances are measured to the line through the course's points, with
 * height ignored.
 */
#include "game/app/StageCourseB.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

namespace game {

ENGINE_REGISTER_COMPONENT(StageCourseB)

using engine::Vector3;

StageCourseB* StageCourseB::Find(const std::string& stageID) {
  for (StageCourseB* c : engine::GameObject::FindObjectsOfType<StageCourseB>())
    if (c->StageID == stageID) return c;
  return nullptr;
}

StageCourseB* StageCourseB::Nearest(const Vector3& position, size_t* index) {
  StageCourseB* best = nullptr;
  float bestDist = std::numeric_limits<float>::max();
  for (StageCourseB* c : engine::GameObject::FindObjectsOfType<StageCourseB>()) {
    size_t i = 0;
    float d = c->DistanceTo(position, &i);
    if (d < bestDist) {
      bestDist = d;
      best = c;
      // Written only when a course wins. Courses without points answer the largest float and never
      // do, so a null result leaves `index` untouched.
      if (index) *index = i;
    }
  }
  return best;
}

float StageCourseB::DistanceTo(const Vector3& position, size_t* index) const {
  if (points.empty()) return std::numeric_limits<float>::max();
  const Vector3 p(position.x, 0, position.z);
  auto flat = [](const Vector3& v) { return Vector3(v.x, 0, v.z); };
  float best = (p - flat(points[0].position)).magnitude();
  size_t bestIndex = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    Vector3 a = flat(points[i - 1].position), b = flat(points[i].position);
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    // For a = (0, 0), b = (10, 0) and p = (4, 3), t is 40 / 100 = 0.4 and the distance 3. Points
    // that nearly coincide would divide by almost zero, so b is taken instead.
    float t = len2 > 1e-6f ? engine::Mathf::Clamp01(Vector3::Dot(p - a, ab) / len2) : 1.0f;
    float d = (p - (a + ab * t)).magnitude();
    if (d < best) {
      best = d;
      // The end of the nearest segment, not its nearer point.
      bestIndex = i;
    }
  }
  if (index) *index = bestIndex;
  return best;
}

}  // namespace game
