// IKSolver: the inverse-kinematics maths, on Transforms, for the components in this folder
// (TwoBoneIK, AimIK) and for code that poses bones itself. Every call is safe on any input:
// degenerate chains are logged by the caller's component and left as they are; targets out
// of reach, at the root or on the bend axis never produce NaN.
#pragma once

#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

class Transform;

class IKSolver {
 public:
  // Turns `upper` and `middle` (world rotations) so that `end` reaches `target`, the middle
  // joint bending toward `bendHint` (a world point) when given, else keeping the current bend
  // plane. A target beyond reach straightens the limb toward it; one closer than the bones
  // allow folds it as far as it goes. `weight` 0..1 blends from the current pose. The end
  // bone keeps its local rotation. False when the chain is degenerate (zero-length bones,
  // end not below middle below upper), with nothing changed.
  static bool SolveTwoBone(Transform* upper, Transform* middle, Transform* end, const Vector3& target,
                           const Vector3* bendHint, float weight);

  // Turns the bones of a chain (root first) so that `aimAxis` (local to `aim`, usually the
  // last bone) points from `aim` at `target`, the bones sharing the turn and repeating
  // `iterations` passes. `weight` 0..1 blends from the current pose. False with no bones or
  // no aim transform.
  static bool SolveAim(const std::vector<Transform*>& bones, Transform* aim, const Vector3& aimAxis,
                       const Vector3& target, float weight, int iterations = 4);
};

}  // namespace engine
