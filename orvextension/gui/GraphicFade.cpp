/*
 * Fades a CanvasGroup between the alphas of the two poses. PlayAnimation jumps to the opposite
 * pose and tweens to the wanted one, while SetState reaches ApplyConfigs and sets the alpha at
 * once. Both get the group from Group(), and doingTween holds the running fade.
 */
#include "orvextension/gui/GraphicFade.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace OrvExtension::Animation {

ENGINE_REGISTER_COMPONENT(GraphicFade)

GraphicFade::GraphicFade() {
  visibleConfigs.Alpha = 1.0f;
  hiddenConfigs.Alpha = 0.0f;
}

void GraphicFade::Awake() { Group(); }

engine::CanvasGroup* GraphicFade::Group() {
  // Looked up again whenever the reference is dead, so a group added later is still found.
  if (!group.alive()) group = gameObject()->GetComponent<engine::CanvasGroup>();
  if (!group.alive())
    engine::Log::Error(engine::Str("GraphicFade on '", gameObject()->name(),
                                   "': no CanvasGroup to fade; add one to the same object"));
  return group.get();
}

void GraphicFade::ApplyConfigs(const GraphicFadeConfig& configs) {
  if (engine::CanvasGroup* g = Group()) g->alpha = configs.Alpha;
}

void GraphicFade::KillAnimation() { doingTween.Kill(); }

void GraphicFade::PlayAnimation(GraphicState state, std::function<void()> finish) {
  engine::CanvasGroup* g = Group();
  if (!g) {
    // Nothing to fade: report at once so the screen does not hang.
    if (finish) finish();
    return;
  }
  // Stopped before the alpha is reset, so that an earlier fade cannot write over the new start.
  doingTween.Kill();
  // With the constructor's alphas, a fade to Visible starts at 0 and ends at 1.
  g->alpha = GetOpositeConfigs(state).Alpha;
  const GraphicFadeConfig& to = GetConfigs(state);
  // The group can be destroyed during the fade, so the lambdas check a reference instead of
  // holding the raw pointer.
  engine::Ref<engine::CanvasGroup> target = g;
  doingTween = engine::Tween::To([target] { return target.alive() ? target->alpha : 0.0f; },
                                 [target](float a) {
                                   if (target.alive()) target->alpha = a;
                                 },
                                 to.Alpha, to.TimeDo)
                   .SetEase(to.Ease)
                   .SetUpdate(true)
                   .SetTarget(g)
                   .OnComplete([finish = std::move(finish)] {
                     if (finish) finish();
                   });
}

}  // namespace OrvExtension::Animation
