// MovingTutorialB: a hand that traces the stick gesture along `paths`, over and over, until
// the player first moves; then its object hides for the rest of the scene.
#pragma once

#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/tween/Tween.h"

namespace game {

class MovingTutorialB : public engine::Component {
 public:
  ENGINE_COMPONENT(MovingTutorialB)
  void Reflect(engine::FieldVisitor& v) override {
    v("time", time);
    v("hand", hand);
    v("paths", paths);
  }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Nudges below this on both axes are stick noise, not a move.
  static constexpr float kMoveThreshold = 0.01f;

  // Seconds per full trace.
  float time = 2.0f;
  engine::Ref<engine::Transform> hand;
  // The points of the trace, in order; their local positions are read when the trace starts.
  std::vector<engine::Ref<engine::Transform>> paths;

 private:
  void OnMoveInput(engine::Vector2 input);

  engine::Tween trace;
  bool subscribed = false;
};

}  // namespace game
