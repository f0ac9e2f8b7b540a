// GraphicMove: slides its rectangle between the two poses' anchored positions, after an
// optional delay.
#pragma once

#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "orvextension/gui/GraphicAnim.h"

namespace OrvExtension::Animation {

class GraphicMove : public GraphicAnim<MoveConfigs> {
 public:
  ENGINE_COMPONENT(GraphicMove)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectGraphicAnim(v);
    v("target", target);
  }

  void Awake() override;
  void PlayAnimation(GraphicState state, std::function<void()> finish) override;
  void KillAnimation() override;
  bool IsAnimating() const { return moveTween.IsActive(); }

  // The moved rectangle: the one on this object unless the template names another.
  engine::Ref<engine::RectTransform> target;

 protected:
  void ApplyConfigs(const MoveConfigs& configs) override;

 private:
  engine::RectTransform* Target();
  void StartMove(GraphicState state, std::function<void()> finish);
  // The delay first, then the move, so one Kill stops either.
  engine::Tween moveTween;
};

}  // namespace OrvExtension::Animation
