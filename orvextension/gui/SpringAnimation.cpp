/*
 * Plays a scale pop as a two-leg sequence and reports its end through the caller's callback. Play
 * and Stop both complete a running sequence instead of killing it, so the scale comes to rest and
 * its callback is not lost.
 */
#include "orvextension/gui/SpringAnimation.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace OrvExtension::Animation {

void SpringAnimation::Reflect(engine::FieldVisitor& v) {
  v("timeScaleUp", timeScaleUp);
  v("timeScaleDown", timeScaleDown);
  v("originalScale", originalScale);
  v("scaleUp", scaleUp);
}

void SpringAnimation::Play(std::function<void()> finish) {
  // Must come before the new sequence replaces the handle, or the earlier spring would lose its
  // end.
  tween.Complete();
  engine::Transform* t = transform();
  t->SetLocalScale(originalScale);
  tween = engine::Tweens::CreateSequence();
  tween.Append(engine::Tweens::Scale(t, scaleUp, timeScaleUp).SetEase(engine::Ease::InOutSine))
      .Append(engine::Tweens::Scale(t, originalScale, timeScaleDown).SetEase(engine::Ease::InOutSine));
  tween.SetUpdate(true).SetTarget(t);
  if (finish) tween.OnComplete(std::move(finish));
}

void SpringAnimation::Stop() { tween.Complete(); }

void SpringAnimation::SetUpScale(float scale) {
  // Call it at rest: in mid-spring the passing scale would become the resting one. A scale of 2
  // with factor 1.2 peaks at 2.4.
  originalScale = transform()->localScale();
  scaleUp = originalScale * scale;
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::SpringAnimation)
