// GraphicFade: fades the canvas group on its object between the two poses' alpha.
#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "orvextension/gui/GraphicAnim.h"

namespace OrvExtension::Animation {

class GraphicFade : public GraphicAnim<GraphicFadeConfig> {
 public:
  ENGINE_COMPONENT(GraphicFade)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectGraphicAnim(v);
    v("group", group);
  }
  GraphicFade();

  void Awake() override;
  void PlayAnimation(GraphicState state, std::function<void()> finish) override;
  void KillAnimation() override;
  bool IsAnimating() const { return doingTween.IsActive(); }

  // The faded group: the one on this object unless the template names another.
  engine::Ref<engine::CanvasGroup> group;

 protected:
  void ApplyConfigs(const GraphicFadeConfig& configs) override;

 private:
  engine::CanvasGroup* Group();
  engine::Tween doingTween;
};

}  // namespace OrvExtension::Animation
