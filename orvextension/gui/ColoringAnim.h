// ColoringAnim: walks the colour of the object's world renderer (or, without one, its
// interface image) through `colors` in turn, endlessly, on game time.
#pragma once

#include <vector>

#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "orvextension/gui/LoopingAnim.h"

namespace OrvExtension::Animation {

class ColoringAnim : public LoopingAnim {
 public:
  ENGINE_COMPONENT(ColoringAnim)
  void Reflect(engine::FieldVisitor& v) override;

  float timeDo = 1.0f;  // per colour
  // Kept for templates that set it; each colour step runs linear.
  engine::Ease ease = engine::Ease::InOutSine;
  std::vector<engine::Color> colors;

  void Play() override;
  void Stop() override;

 private:
  engine::Routine Animate();
  engine::Color CurrentColor() const;
  void SetCurrentColor(const engine::Color& c);

  engine::Tween tween;
  engine::RoutineHandle routine;
};

}  // namespace OrvExtension::Animation
