/*
 * Feeds the current bones and target to the two-bone solver, then optionally turns the end bone to
 * match the target's rotation. A missing target or zero weight leaves the pose alone.
 */
#include "engine/ik/TwoBoneIK.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ik/IKSolver.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TwoBoneIK)

void TwoBoneIK::SetBones(Transform* upperBone, Transform* middleBone, Transform* endBone) {
  upper.Reset(upperBone);
  middle.Reset(middleBone);
  end.Reset(endBone);
  // New bones get a warning of their own if they fail.
  warned = false;
}

void TwoBoneIK::SetWeight(float value) { weight = Mathf::Clamp01(value); }
void TwoBoneIK::SetRotationWeight(float value) { rotationWeight = Mathf::Clamp01(value); }

bool TwoBoneIK::Solve() {
  Transform* t = target.get();
  if (!t || weight <= 0.0f) return false;  // no target: the animated pose stands
  Transform* hint = bendHint.get();
  Vector3 hintPoint = hint ? hint->position() : Vector3::zero();
  if (!IKSolver::SolveTwoBone(upper.get(), middle.get(), end.get(), t->position(), hint ? &hintPoint : nullptr,
                              weight)) {
    if (!warned) {
      warned = true;
      Log::Warning(Str("TwoBoneIK on '", gameObject() ? gameObject()->name() : std::string("?"),
                       "': the bones are unset, not one under the other, or of zero length; set upper, middle "
                       "and end to a shoulder, its elbow and its hand."));
    }
    return false;
  }
  if (rotationWeight > 0.0f) {
    Transform* e = end.get();
    // Runs after the bend, because turning the parent bones also changes the end's world rotation.
    // The two weights multiply: 0.5 and 0.5 turn it a quarter of the way.
    e->SetRotation(Quaternion::Slerp(e->rotation(), t->rotation(), rotationWeight * weight));
  }
  return true;
}

}  // namespace engine
