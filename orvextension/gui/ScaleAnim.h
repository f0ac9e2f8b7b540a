// ScaleAnim: endless breathing between two scales, on real time.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "orvextension/gui/LoopingAnim.h"

namespace OrvExtension::Animation {

class ScaleAnim : public LoopingAnim {
 public:
  ENGINE_COMPONENT(ScaleAnim)
  void Reflect(engine::FieldVisitor& v) override;

  engine::Vector3 originalScale{1.0f, 1.0f, 1.0f};
  engine::Vector3 targetScale{0.9f, 0.9f, 0.9f};
  float time = 0.5f;   // to targetScale
  float time2 = 0.5f;  // back to originalScale

  void Play() override;
  void Stop() override;

 private:
  engine::Sequence tween;
};

}  // namespace OrvExtension::Animation
