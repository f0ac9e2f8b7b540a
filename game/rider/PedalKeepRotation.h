// PedalKeepRotation: a pedal that rides on the end of a crank arm but keeps its own
// rotation (it stays level while the crank turns).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace game {

class PedalKeepRotation : public engine::Component {
 public:
  ENGINE_COMPONENT(PedalKeepRotation)
  void Reflect(engine::FieldVisitor& v) override { v("follow", follow); }

  engine::Ref<engine::Transform> follow;

  void Update() override {
    if (engine::Transform* point = follow.get()) transform()->SetPosition(point->position());
  }
};

}  // namespace game
