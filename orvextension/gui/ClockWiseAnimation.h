// ClockWiseAnimation: endless swing between two local angles, on real time.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "orvextension/gui/LoopingAnim.h"

namespace OrvExtension::Animation {

class ClockWiseAnimation : public LoopingAnim {
 public:
  ENGINE_COMPONENT(ClockWiseAnimation)
  void Reflect(engine::FieldVisitor& v) override;

  engine::Vector3 startAngle{0.0f, 0.0f, -15.0f};
  engine::Vector3 endAngle{0.0f, 0.0f, 15.0f};
  float timeDo = 0.5f;  // each way
  engine::Ease ease = engine::Ease::InOutSine;

  void Awake() override;
  void Play() override;
  // Leaves the z angle at the one found at creation.
  void Stop() override;

 private:
  float rootAngle = 0.0f;
  engine::Sequence tween;
};

}  // namespace OrvExtension::Animation
