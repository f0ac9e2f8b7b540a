// YoYoAnimation: moves back and forth along one local axis, with optional pauses at each
// end. The path is worked out from the local position found on the first Play.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "orvextension/gui/LoopingAnim.h"

namespace OrvExtension::Animation {

class YoYoAnimation : public LoopingAnim {
 public:
  ENGINE_COMPONENT(YoYoAnimation)
  void Reflect(engine::FieldVisitor& v) override;

  bool reverse = false;
  float distance = 0.1f;
  float timeDo = 1.0f;
  float timeDelay = 0.0f;
  bool useStay = false;
  float timeStay1 = 0.0f;
  float timeStay2 = 0.0f;
  engine::Ease ease = engine::Ease::InOutSine;
  AnimAxis axis = AnimAxis::Y;
  AnimPivot pivot = AnimPivot::Positive;
  // True: runs on real time, so it keeps moving while the game is paused.
  bool alwayUpdate = true;

  void Play() override;
  void Stop() override;

  // The two ends of the path (valid after the first Play).
  const engine::Vector3& StartPoint() const { return startPoint; }
  const engine::Vector3& EndPoint() const { return endPoint; }

 private:
  bool hasPath = false;
  engine::Vector3 startPoint;
  engine::Vector3 endPoint;
  engine::Sequence tween;
};

}  // namespace OrvExtension::Animation
