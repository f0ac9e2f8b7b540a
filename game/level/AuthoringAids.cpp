/*
 * Turns the live transforms a component refers to into a list of world positions, either sampled
 * from a cubic curve or spread evenly along a polyline. Both Bezier classes share one static
 * Sample, and reversal comes last, so it changes the order but not the points. The Points methods
 * return new lists and leave the scene alone, while Sort writes directly to the child transforms.
 */
#include "game/level/AuthoringAids.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"

namespace game {

using engine::Vector3;

ENGINE_REGISTER_COMPONENT(BasePointCreator)
ENGINE_REGISTER_COMPONENT(PointCreationB)
ENGINE_REGISTER_COMPONENT(BizierRouteB)
ENGINE_REGISTER_COMPONENT(BizierPointCreator)
ENGINE_REGISTER_COMPONENT(SimplePointCreator)
ENGINE_REGISTER_COMPONENT(SpiralSortB)

static std::vector<Vector3> PositionsOf(const std::vector<engine::Ref<engine::Transform>>& list) {
  // Dead references are skipped and later points move up: with five control points and the second
  // one dead, the curve ends at the fifth.
  std::vector<Vector3> out;
  for (const auto& t : list)
    if (t.alive()) out.push_back(t->position());
  return out;
}

std::vector<Vector3> BizierRouteB::Sample(const Vector3& p0, const Vector3& p1, const Vector3& p2, const Vector3& p3,
                                          int numOfPoint) {
  std::vector<Vector3> out;
  // A single point would make the step below divide by zero.
  if (numOfPoint < 2) return out;
  const float step = 1.0f / static_cast<float>(numOfPoint - 1);
  // Counted steps, so float drift cannot drop the last point at t = 1.
  for (int k = 0; k < numOfPoint; ++k) {
    const float t = std::min(1.0f, step * static_cast<float>(k));
    const float u = 1 - t;
    // The four weights sum to 1. With five points the step is 0.25, and the middle one, t = 0.5,
    // weighs the controls 0.125, 0.375, 0.375 and 0.125.
    out.push_back(p0 * (u * u * u) + p1 * (3 * u * u * t) + p2 * (3 * u * t * t) + p3 * (t * t * t));
  }
  return out;
}

std::vector<Vector3> BizierRouteB::Points() const {
  auto c = PositionsOf(controlPoints);
  if (c.size() < 4) return {};
  return Sample(c[0], c[1], c[2], c[3], numOfPoint);
}

std::vector<Vector3> BizierPointCreator::Points() const {
  auto c = PositionsOf(controlPoints);
  if (c.size() < 4) return {};
  auto out = BizierRouteB::Sample(c[0], c[1], c[2], c[3], numOfPoint);
  if (reversePath) std::reverse(out.begin(), out.end());
  return out;
}

std::vector<Vector3> SimplePointCreator::Resample(const std::vector<Vector3>& line, int numPoint) {
  if (line.size() < 2) return line;
  // Never fewer points than the line has, which also keeps count - 1 at 1 or more. Inner corners
  // may still fall between two results.
  const int count = std::max(numPoint, static_cast<int>(line.size()));
  float total = 0;
  for (size_t i = 1; i < line.size(); ++i) total += Vector3::Distance(line[i - 1], line[i]);
  // All points coincide, so there is no length to divide and one point stands for them.
  if (total <= 0) return {line.front()};
  const float spacing = total / static_cast<float>(count - 1);
  std::vector<Vector3> out;
  size_t seg = 1;
  float segStart = 0;  // distance along the line where segment `seg` begins
  for (int k = 0; k < count; ++k) {
    // The last distance is the exact total, so rounding in the spacing cannot stop short of the
    // end.
    const float d = (k == count - 1) ? total : spacing * static_cast<float>(k);
    // `seg` only moves forward, because d never shrinks. For points at 0, 1 and 4 with count 5, d
    // = 2 passes the first segment, segStart becomes 1 and f is 1/3, which gives 2.
    while (seg < line.size() - 1 && segStart + Vector3::Distance(line[seg - 1], line[seg]) < d) {
      segStart += Vector3::Distance(line[seg - 1], line[seg]);
      ++seg;
    }
    const float len = Vector3::Distance(line[seg - 1], line[seg]);
    const float f = len > 0 ? std::clamp((d - segStart) / len, 0.0f, 1.0f) : 0.0f;
    out.push_back(Vector3::Lerp(line[seg - 1], line[seg], f));
  }
  return out;
}

std::vector<Vector3> SimplePointCreator::Points() const {
  auto out = Resample(PositionsOf(points), numPoint);
  if (reversePath) std::reverse(out.begin(), out.end());
  return out;
}

void SpiralSortB::Sort() {
  const auto& children = transform()->Children();
  for (size_t i = 0; i < children.size(); ++i) {
    const float fi = static_cast<float>(i);
    const Vector3 lp = children[i]->localPosition();
    // Local x and z are kept, but the rotation is replaced whole. With the default steps child 4
    // sits at height 2 with yaw 60.
    children[i]->SetLocalPosition(Vector3(lp.x, stepHeight * fi, lp.z));
    children[i]->SetLocalRotation(engine::Quaternion::Euler(0, stepAngle * fi, 0));
  }
}

}  // namespace game
