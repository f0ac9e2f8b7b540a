// TestCourseStartB: starts riding in a scene that has no app start or world flow (the test
// course): places the player's rider on `startPoint` and activates it. R puts the rider back
// on the start point, as does falling below `resetHeight`.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"

namespace game {

class TestCourseStartB : public engine::Component {
 public:
  ENGINE_COMPONENT(TestCourseStartB)
  void Reflect(engine::FieldVisitor& v) override {
    v("startPoint", startPoint);
    v("resetHeight", resetHeight);
  }

  engine::Ref<engine::Transform> startPoint;
  float resetHeight = -20.0f;

  void Start() override;
  void Update() override;

 private:
  void PlaceRider();
};

}  // namespace game
