// MaterialOffsetAnim: scrolls the main texture of its renderer's own material, on game time.
#pragma once

#include "engine/math/Vector2.h"
#include "orvextension/gui/LoopingAnim.h"

namespace OrvExtension::Animation {

class MaterialOffsetAnim : public LoopingAnim {
 public:
  ENGINE_COMPONENT(MaterialOffsetAnim)
  void Reflect(engine::FieldVisitor& v) override;

  engine::Vector2 deltaSpeed;  // texture units per second

  void Play() override { isPlaying = true; }
  void Stop() override { isPlaying = false; }
  bool IsPlaying() const { return isPlaying; }

  void Update() override;

 private:
  bool isPlaying = false;
  bool warned = false;
};

}  // namespace OrvExtension::Animation
