// TextureScroller: slides the main texture of its renderer's first material at a steady
// rate in game time (running water, drifting clouds). It moves the shared material, so
// every surface using that material flows together (several scrollers on one material agree,
// since the offset is a function of the time alone) and no per-object copy is made.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"

namespace engine {

class TextureScroller : public Component {
 public:
  ENGINE_COMPONENT(TextureScroller)
  void Reflect(FieldVisitor& v) override {
    v("speed", speed);
    v("wobble", wobble);
    v("wobblePeriod", wobblePeriod);
  }

  Vector2 speed{0.02f, 0.01f};  // texture repeats per second
  // Sideways sway on top of the drift (texture repeats), one cycle per `wobblePeriod` s.
  float wobble = 0.0f;
  float wobblePeriod = 4.0f;

  // The offset at game time `t` (wrapped into [0, 1)).
  Vector2 OffsetAt(float t) const;
  void LateUpdate() override;
};

}  // namespace engine
