// CharacterModelB: a pooled character model (one skin). Its hands' IK targets follow the
// vehicle's grips once BikerGraphic wires them; LeftFootPoint/RightFootPoint, when the model
// has them, follow the pedals the same way.
#pragma once

#include "engine/core/Object.h"
#include "game/rider/CharacterAnimatorB.h"
#include "game/rider/HandAimPoint.h"
#include "orvextension/RecylableObject.h"

namespace game {

class CharacterModelB : public OrvExtension::RecylableObject {
 public:
  ENGINE_COMPONENT(CharacterModelB)
  void Reflect(engine::FieldVisitor& v) override {
    RecylableObject::Reflect(v);
    v("animator", animator);
    v("LeftAimPoint", LeftAimPoint);
    v("RightAimPoint", RightAimPoint);
    v("LeftFootPoint", LeftFootPoint);
    v("RightFootPoint", RightFootPoint);
  }

  CharacterAnimatorB* Animator() const { return animator.get(); }

  engine::Ref<CharacterAnimatorB> animator;
  engine::Ref<HandAimPoint> LeftAimPoint, RightAimPoint;
  engine::Ref<HandAimPoint> LeftFootPoint, RightFootPoint;
};

}  // namespace game
