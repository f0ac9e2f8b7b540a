#include "engine/ik/IKSolver.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace engine {
namespace {

constexpr float kMinLength = 1e-5f;

// Any unit vector perpendicular to `v` (unit).
Vector3 AnyPerpendicular(const Vector3& v) {
  Vector3 p = Vector3::Cross(v, Vector3::up());
  if (p.sqrMagnitude() < 1e-6f) p = Vector3::Cross(v, Vector3::right());
  return p.normalized();
}

// Turns `bone` in world space by `delta`.
void TurnBy(Transform* bone, const Quaternion& delta) {
  bone->SetRotation(Quaternion::Normalize(delta * bone->rotation()));
}

bool IsChildChain(const Transform* upper, const Transform* middle, const Transform* end) {
  return middle->IsChildOf(upper) && end->IsChildOf(middle) && middle != upper && end != middle;
}

}  // namespace

bool IKSolver::SolveTwoBone(Transform* upper, Transform* middle, Transform* end, const Vector3& target,
                            const Vector3* bendHint, float weight) {
  if (!upper || !middle || !end || !IsChildChain(upper, middle, end)) return false;
  weight = Mathf::Clamp01(weight);
  if (weight <= 0.0f) return true;

  const Vector3 a = upper->position();
  const Vector3 b = middle->position();
  const Vector3 c = end->position();
  const float lab = Vector3::Distance(a, b);
  const float lbc = Vector3::Distance(b, c);
  if (lab < kMinLength || lbc < kMinLength) return false;

  const Quaternion upperLocal0 = upper->localRotation();
  const Quaternion middleLocal0 = middle->localRotation();

  // Direction and distance to reach; a target at the root keeps the current direction.
  Vector3 toTarget = target - a;
  float dist = toTarget.magnitude();
  Vector3 dir;
  if (dist > kMinLength) {
    dir = toTarget / dist;
  } else {
    Vector3 current = c - a;
    dir = current.sqrMagnitude() > kMinLength * kMinLength ? current.normalized() : (b - a).normalized();
  }
  const float minReach = std::max(std::fabs(lab - lbc), kMinLength * 10.0f);
  dist = std::clamp(dist, minReach, lab + lbc);

  // The bend side: toward the hint, else where the middle joint is now.
  Vector3 hint = bendHint ? (*bendHint - a) : (b - a);
  Vector3 side = hint - dir * Vector3::Dot(hint, dir);
  if (side.sqrMagnitude() < 1e-8f) {
    Vector3 mid = (b - a) - dir * Vector3::Dot(b - a, dir);
    side = mid.sqrMagnitude() > 1e-8f ? mid : AnyPerpendicular(dir);
  }
  side.Normalize();

  // Law of cosines: how far along `dir` the middle joint sits, and how far off to the side.
  float cosA = Mathf::Clamp((lab * lab + dist * dist - lbc * lbc) / (2.0f * lab * dist), -1.0f, 1.0f);
  float along = lab * cosA;
  float off = std::sqrt(std::max(0.0f, lab * lab - along * along));
  const Vector3 midGoal = a + dir * along + side * off;
  const Vector3 endGoal = a + dir * dist;

  TurnBy(upper, Quaternion::FromToRotation(b - a, midGoal - a));
  const Vector3 b1 = middle->position();
  const Vector3 c1 = end->position();
  TurnBy(middle, Quaternion::FromToRotation(c1 - b1, endGoal - b1));

  if (weight < 1.0f) {
    Quaternion upperSolved = upper->localRotation();
    Quaternion middleSolved = middle->localRotation();
    upper->SetLocalRotation(Quaternion::Slerp(upperLocal0, upperSolved, weight));
    middle->SetLocalRotation(Quaternion::Slerp(middleLocal0, middleSolved, weight));
  }
  return true;
}

bool IKSolver::SolveAim(const std::vector<Transform*>& bones, Transform* aim, const Vector3& aimAxis,
                        const Vector3& target, float weight, int iterations) {
  if (bones.empty() || !aim) return false;
  weight = Mathf::Clamp01(weight);
  if (weight <= 0.0f) return true;
  Vector3 axis = aimAxis.sqrMagnitude() > 1e-8f ? aimAxis.normalized() : Vector3::forward();

  std::vector<Quaternion> original;
  original.reserve(bones.size());
  for (Transform* bone : bones) original.push_back(bone ? bone->localRotation() : Quaternion::identity());

  iterations = std::clamp(iterations, 1, 32);
  const size_t n = bones.size();
  for (int pass = 0; pass < iterations; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      Transform* bone = bones[i];
      if (!bone) continue;
      // Bones nearer the tip take a larger share; the last takes what is left.
      float share = 1.0f / static_cast<float>(n - i);
      Vector3 from = aim->rotation() * axis;
      Vector3 to = target - aim->position();
      // Aim from the bone's pivot so that the turn also carries an offset aim point around.
      Vector3 pivotToAim = aim->position() - bone->position();
      Vector3 pivotToTarget = target - bone->position();
      if (to.sqrMagnitude() < 1e-10f) continue;  // the target is on the aim point: nothing to point at
      Quaternion turn = Quaternion::FromToRotation(from, to);
      if (pivotToAim.sqrMagnitude() > 1e-8f && pivotToTarget.sqrMagnitude() > 1e-8f &&
          Vector3::Angle(from, pivotToAim) < 1.0f) {
        turn = Quaternion::FromToRotation(pivotToAim, pivotToTarget);
      }
      TurnBy(bone, Quaternion::Slerp(Quaternion::identity(), turn, share));
    }
  }

  if (weight < 1.0f) {
    for (size_t i = 0; i < n; ++i) {
      if (!bones[i]) continue;
      bones[i]->SetLocalRotation(Quaternion::Slerp(original[i], bones[i]->localRotation(), weight));
    }
  }
  return true;
}

}  // namespace engine
