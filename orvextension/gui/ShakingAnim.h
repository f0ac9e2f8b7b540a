// ShakingAnim: endless shaking of the local position, on game time.
#pragma once

#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "orvextension/gui/LoopingAnim.h"

namespace OrvExtension::Animation {

class ShakingAnim : public LoopingAnim {
 public:
  ENGINE_COMPONENT(ShakingAnim)
  void Reflect(engine::FieldVisitor& v) override;

  float timeDo = 1.0f;    // one shake cycle, fading out within it
  float strength = 1.0f;  // on every axis

  void Awake() override;
  void Play() override;
  // Back to the position found at creation.
  void Stop() override;

 private:
  engine::Vector3 rootPosition;
  engine::Tween tween;
};

}  // namespace OrvExtension::Animation
