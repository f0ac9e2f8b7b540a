// AimIK: turns a chain of bones (root first) each LateUpdate so that an axis of the aim
// transform (by default the last bone) points at `target`, the bones sharing the turn.
// `weight` 0..1 blends from the animated pose.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"


namespace engine {

class AimIK : public Component {
 public:
  ENGINE_COMPONENT(AimIK)
  void Reflect(FieldVisitor& v) override {
    v("bones", bones);
    v("aimTransform", aimTransform);
    v("axis", axis);
    v("target", target);
    v("weight", weight);
    v("iterations", iterations);
  }

  void SetBones(const std::vector<Transform*>& chain);
  // The transform whose axis aims; null means the last bone.
  void SetAimTransform(Transform* value) { aimTransform.Reset(value); }
  Transform* AimTransform() const;
  // Local to the aim transform; +Z by default.
  void SetAxis(const Vector3& value) { axis = value; }
  const Vector3& Axis() const { return axis; }
  void SetTarget(Transform* value) { target.Reset(value); }
  Transform* Target() const { return target.get(); }
  float Weight() const { return weight; }
  void SetWeight(float value);
  int Iterations() const { return iterations; }
  void SetIterations(int value) { iterations = value < 1 ? 1 : value; }

  // Solves at once (LateUpdate calls it); false when unset (logged once).
  bool Solve();

  void LateUpdate() override { Solve(); }

 private:
  std::vector<Ref<Transform>> bones;
  Ref<Transform> aimTransform;
  Vector3 axis = Vector3::forward();
  Ref<Transform> target;
  float weight = 1.0f;
  int iterations = 4;
  bool warned = false;
};

}  // namespace engine
