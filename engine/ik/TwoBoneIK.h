// TwoBoneIK: bends a limb (upper bone, middle bone, end bone: shoulder, elbow, hand) each
// LateUpdate so that the end reaches `target`, after animation has posed the bones and
// Update has moved the target. The optional `bendHint` is a point the middle joint bends
// toward (the elbow's pole). `weight` 0..1 blends from the animated pose; `rotationWeight`
// 0..1 turns the end bone to the target's rotation as well (a hand matching its grip).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"


namespace engine {

class TwoBoneIK : public Component {
 public:
  ENGINE_COMPONENT(TwoBoneIK)
  void Reflect(FieldVisitor& v) override {
    v("upper", upper);
    v("middle", middle);
    v("end", end);
    v("target", target);
    v("bendHint", bendHint);
    v("weight", weight);
    v("rotationWeight", rotationWeight);
  }

  Transform* Upper() const { return upper.get(); }
  Transform* Middle() const { return middle.get(); }
  Transform* End() const { return end.get(); }
  Transform* Target() const { return target.get(); }
  Transform* BendHint() const { return bendHint.get(); }
  float Weight() const { return weight; }
  float RotationWeight() const { return rotationWeight; }

  void SetBones(Transform* upperBone, Transform* middleBone, Transform* endBone);
  void SetTarget(Transform* value) { target.Reset(value); }
  void SetBendHint(Transform* value) { bendHint.Reset(value); }
  void SetWeight(float value);
  void SetRotationWeight(float value);

  // Solves at once (LateUpdate calls it); false when unset or degenerate (logged once).
  bool Solve();
  // While driven, LateUpdate leaves solving to the owner, who calls Solve at its own rate.
  void SetDriven(bool value) { driven = value; }
  bool Driven() const { return driven; }

  void LateUpdate() override {
    if (!driven) Solve();
  }

 private:
  Ref<Transform> upper, middle, end, target, bendHint;
  float weight = 1.0f;
  float rotationWeight = 0.0f;
  bool warned = false;
  bool driven = false;
};

}  // namespace engine
