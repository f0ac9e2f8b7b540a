// HandAimPoint: an IK target of the character (a hand, or a foot). While it has a follow
// point (a grip or a pedal of the vehicle) it copies that point's world position and
// rotation every frame; without one it keeps its place on the character.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace game {

class HandAimPoint : public engine::Component {
 public:
  ENGINE_COMPONENT(HandAimPoint)
  void Reflect(engine::FieldVisitor& v) override { v("FollowPoint", FollowPoint); }

  engine::Ref<engine::Transform> FollowPoint;

  void SetFollowPoint(engine::Transform* point) { FollowPoint.Reset(point); }
  // Moves onto the follow point now (the frame update does the same).
  void Follow();

  // While driven, the frame update leaves following to the owner (the pose controller of a
  // bot, which follows and solves the limbs at its own rate).
  void SetDriven(bool value) { driven = value; }
  bool Driven() const { return driven; }

  void OnEnable() override;
  void Update() override {
    if (!driven) Follow();
  }

 private:
  engine::Ref<engine::Transform> main_transform;
  bool driven = false;
};

}  // namespace game
