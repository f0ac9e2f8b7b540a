/*
 * Runs a looping two-leg scale sequence, which Play restarts from the original scale and Stop ends
 * there.
 */
#include "orvextension/gui/ScaleAnim.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace OrvExtension::Animation {

void ScaleAnim::Reflect(engine::FieldVisitor& v) {
  LoopingAnim::Reflect(v);
  v("originalScale", originalScale);
  v("targetScale", targetScale);
  v("time", time);
  v("time2", time2);
}

void ScaleAnim::Play() {
  tween.Kill();
  engine::Transform* t = transform();
  // A killed tween leaves the scale wherever it was, so the first leg needs this reset.
  t->SetLocalScale(originalScale);
  tween = engine::Tweens::CreateSequence();
  tween.Append(engine::Tweens::Scale(t, targetScale, time).SetEase(engine::Ease::InOutSine))
      .Append(engine::Tweens::Scale(t, originalScale, time2).SetEase(engine::Ease::InOutSine));
  // The second leg ends where the first begins, so Restart shows no jump; the default loop takes
  // 0.5 + 0.5 = 1 second.
  tween.SetLoops(-1, engine::LoopType::Restart).SetUpdate(true).SetTarget(t);
}

void ScaleAnim::Stop() {
  tween.Kill();
  transform()->SetLocalScale(originalScale);
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::ScaleAnim)
