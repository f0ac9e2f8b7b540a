// SpinningAnim: endless full turns about the chosen local axes, on real time.
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/tween/Tween.h"
#include "orvextension/gui/LoopingAnim.h"

namespace OrvExtension::Animation {

class SpinningAnim : public LoopingAnim {
 public:
  ENGINE_COMPONENT(SpinningAnim)
  void Reflect(engine::FieldVisitor& v) override;

  bool spinX = false;
  bool spinY = false;
  bool spinZ = false;
  bool reverseX = false;
  bool reverseY = false;
  bool reverseZ = false;
  float timeDo = 5.0f;  // seconds per turn

  void Awake() override;
  void Play() override;
  // Back to the rotation found at creation.
  void Stop() override;

 private:
  engine::Quaternion rootRotation = engine::Quaternion::identity();
  engine::Tween tween;
};

}  // namespace OrvExtension::Animation
