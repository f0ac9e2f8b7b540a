// BGLoop: scrolls an interface background down by its own height, over and over, on real
// time (a tiled picture then seems to move forever).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/tween/Tween.h"

namespace OrvExtension::Animation {

class BGLoop : public engine::Component {
 public:
  ENGINE_COMPONENT(BGLoop)
  void Reflect(engine::FieldVisitor& v) override { v("timeMove", timeMove); }

  float timeMove = 1.0f;  // seconds per height

  void Start() override;

 private:
  engine::Tween tween;
};

}  // namespace OrvExtension::Animation
