/*
 * Scales the component's own transform from the opposite pose to the wanted one. PlayAnimation
 * sets the start scale, then StartScale runs at once or after delayPlay; both stages are kept in
 * doingTween, so one Kill stops either.
 */
#include "orvextension/gui/GraphicScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace OrvExtension::Animation {

ENGINE_REGISTER_COMPONENT(GraphicScale)

GraphicScale::GraphicScale() { hiddenConfigs.Scale = engine::Vector3::zero(); }

void GraphicScale::ApplyConfigs(const ScaleConfigs& configs) { transform()->SetLocalScale(configs.Scale); }

void GraphicScale::KillAnimation() { doingTween.Kill(); }

void GraphicScale::PlayAnimation(GraphicState state, std::function<void()> finish) {
  // With mustWait off, finish runs before the scaling begins. It is then cleared so that the
  // tween's completion does not run it a second time.
  if (!mustWait && finish) {
    finish();
    finish = nullptr;
  }
  // Set before any delay, so an element being shown stays at the hidden scale, zero by default,
  // until its tween starts.
  transform()->SetLocalScale(GetOpositeConfigs(state).Scale);
  doingTween.Kill();
  if (delayPlay <= 0.0f) {
    StartScale(state, std::move(finish));
    return;
  }
  engine::Ref<GraphicScale> self = this;
  doingTween = engine::Tweens::DelayedCall(
                   delayPlay,
                   [self, state, finish = std::move(finish)]() mutable {
                     if (self.alive()) self->StartScale(state, std::move(finish));
                   },
                   /*unscaled=*/true)
                   .SetTarget(this);
}

void GraphicScale::StartScale(GraphicState state, std::function<void()> finish) {
  const ScaleConfigs& to = GetConfigs(state);
  doingTween = engine::Tweens::Scale(transform(), to.Scale, to.TimeDo)
                   .SetEase(to.Ease)
                   .SetUpdate(true)
                   .OnComplete([finish = std::move(finish)] {
                     if (finish) finish();
                   });
}

}  // namespace OrvExtension::Animation
