// SpringAnimation: one quick pop of the scale (up, then back), on real time.
#pragma once

#include <functional>

#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "orvextension/gui/SingleAnimation.h"

namespace OrvExtension::Animation {

class SpringAnimation : public SingleAnimation {
 public:
  ENGINE_COMPONENT(SpringAnimation)
  void Reflect(engine::FieldVisitor& v) override;

  float timeScaleUp = 0.1f;
  float timeScaleDown = 0.2f;
  engine::Vector3 originalScale{1.0f, 1.0f, 1.0f};
  engine::Vector3 scaleUp{1.2f, 1.2f, 1.2f};

  // A spring still running is first finished at once (its own `finish` runs then).
  void Play(std::function<void()> finish) override;
  // Jumps the running spring to its end.
  void Stop() override;
  // Springs around the current scale, up to `scale` times it.
  void SetUpScale(float scale);

  bool IsPlaying() const { return tween.IsActive(); }

 private:
  engine::Sequence tween;
};

}  // namespace OrvExtension::Animation
