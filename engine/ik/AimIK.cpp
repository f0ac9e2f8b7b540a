/*
 * Each Solve turns the component's refs into live transforms and passes them to
 * IKSolver::SolveAim, which rotates the bones in place.
 */
#include "engine/ik/AimIK.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ik/IKSolver.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AimIK)

void AimIK::SetBones(const std::vector<Transform*>& chain) {
  bones.clear();
  for (Transform* t : chain) bones.emplace_back(t);
  // A new chain re-arms the one-time warning in Solve.
  warned = false;
}

Transform* AimIK::AimTransform() const {
  if (Transform* t = aimTransform.get()) return t;
  return bones.empty() ? nullptr : bones.back().get();
}

void AimIK::SetWeight(float value) { weight = Mathf::Clamp01(value); }

bool AimIK::Solve() {
  Transform* t = target.get();
  // No target or zero weight leaves the pose untouched and logs nothing.
  if (!t || weight <= 0.0f) return false;
  std::vector<Transform*> chain;
  chain.reserve(bones.size());
  // Null refs are dropped, so the remaining bones split the turn: with three of four left, the
  // first takes 1/3 per pass, not 1/4.
  for (const auto& b : bones)
    if (Transform* bone = b.get()) chain.push_back(bone);
  if (!IKSolver::SolveAim(chain, AimTransform(), axis, t->position(), weight, iterations)) {
    if (!warned) {
      warned = true;
      Log::Warning(Str("AimIK on '", gameObject() ? gameObject()->name() : std::string("?"),
                       "': no bones to turn; give it its chain of bones, root first."));
    }
    return false;
  }
  return true;
}

}  // namespace engine
