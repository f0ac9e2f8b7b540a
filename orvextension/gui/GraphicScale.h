// GraphicScale: scales its transform between the two poses, after an optional delay. With
// mustWait off the screen does not wait for it.
#pragma once

#include "engine/tween/Tween.h"
#include "orvextension/gui/GraphicAnim.h"

namespace OrvExtension::Animation {

class GraphicScale : public GraphicAnim<ScaleConfigs> {
 public:
  ENGINE_COMPONENT(GraphicScale)
  void Reflect(engine::FieldVisitor& v) override { ReflectGraphicAnim(v); }
  GraphicScale();

  void PlayAnimation(GraphicState state, std::function<void()> finish) override;
  void KillAnimation() override;
  bool IsAnimating() const { return doingTween.IsActive(); }

 protected:
  void ApplyConfigs(const ScaleConfigs& configs) override;

 private:
  void StartScale(GraphicState state, std::function<void()> finish);
  engine::Tween doingTween;
};

}  // namespace OrvExtension::Animation
