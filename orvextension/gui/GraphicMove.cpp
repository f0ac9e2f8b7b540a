/*
 * Slides a RectTransform from the opposite pose's anchored position to the wanted one.
 * PlayAnimation places it at the start, then calls StartMove directly or through a delayed call.
 * Delay and move share moveTween, so a new play or KillAnimation stops whichever is pending.
 */
#include "orvextension/gui/GraphicMove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

namespace OrvExtension::Animation {

ENGINE_REGISTER_COMPONENT(GraphicMove)

void GraphicMove::Awake() { Target(); }

engine::RectTransform* GraphicMove::Target() {
  if (!target.alive()) target = gameObject()->GetComponent<engine::RectTransform>();
  if (!target.alive())
    engine::Log::Error(engine::Str("GraphicMove on '", gameObject()->name(),
                                   "': no RectTransform to move; add one to the same object"));
  return target.get();
}

void GraphicMove::ApplyConfigs(const MoveConfigs& configs) {
  if (engine::RectTransform* rt = Target()) rt->SetAnchoredPosition(configs.AnchorPosition);
}

void GraphicMove::KillAnimation() { moveTween.Kill(); }

void GraphicMove::PlayAnimation(GraphicState state, std::function<void()> finish) {
  engine::RectTransform* rt = Target();
  // Without a rectangle the finish still runs, so a caller waiting for it is not left hanging.
  if (!rt) {
    if (finish) finish();
    return;
  }
  // Placed before the delay, so the element waits at its start: with delayPlay 0.3 and TimeDo 0.5
  // it rests there for 0.3 s and arrives after 0.8 s.
  rt->SetAnchoredPosition(GetOpositeConfigs(state).AnchorPosition);
  moveTween.Kill();
  if (delayPlay <= 0.0f) {
    StartMove(state, std::move(finish));
    return;
  }
  // The component may be destroyed during the delay; the move is then not started and finish does
  // not run.
  engine::Ref<GraphicMove> self = this;
  moveTween = engine::Tweens::DelayedCall(
                  delayPlay,
                  [self, state, finish = std::move(finish)]() mutable {
                    if (self.alive()) self->StartMove(state, std::move(finish));
                  },
                  /*unscaled=*/true)
                  .SetTarget(this);
}

void GraphicMove::StartMove(GraphicState state, std::function<void()> finish) {
  // PlayAnimation has already filled target through Target(). The lambdas test it on each call
  // because the rectangle can go away during the move.
  engine::Ref<engine::RectTransform> rt = target;
  const MoveConfigs& to = GetConfigs(state);
  moveTween = engine::Tween::To([rt] { return rt.alive() ? rt->anchoredPosition() : engine::Vector2(); },
                                [rt](engine::Vector2 p) {
                                  if (rt.alive()) rt->SetAnchoredPosition(p);
                                },
                                to.AnchorPosition, to.TimeDo)
                  .SetEase(to.Ease)
                  .SetUpdate(true)
                  .SetTarget(rt.get())
                  .OnComplete([finish = std::move(finish)] {
                    if (finish) finish();
                  });
}

}  // namespace OrvExtension::Animation
