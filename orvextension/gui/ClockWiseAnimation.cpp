/*
 * Swings the object with an endless two-step sequence, from startAngle to endAngle and back. Awake
 * saves the z angle that Stop puts back, so it has to run before Stop. Play kills the running
 * sequence first, so two never turn the transform at once.
 */
#include "orvextension/gui/ClockWiseAnimation.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace OrvExtension::Animation {

void ClockWiseAnimation::Reflect(engine::FieldVisitor& v) {
  LoopingAnim::Reflect(v);
  v("startAngle", startAngle);
  v("endAngle", endAngle);
  v("timeDo", timeDo);
  v("ease", ease);
}

void ClockWiseAnimation::Awake() { rootAngle = transform()->localEulerAngles().z; }

void ClockWiseAnimation::Play() {
  tween.Kill();
  engine::Transform* t = transform();
  t->SetLocalEulerAngles(startAngle);
  tween = engine::Tweens::CreateSequence();
  tween.Append(engine::Tweens::RotateLocal(t, endAngle, timeDo).SetEase(ease))
      .Append(engine::Tweens::RotateLocal(t, startAngle, timeDo).SetEase(ease));
  // Each pass ends at startAngle, so the restart shows no jump; with timeDo 0.5 a pass lasts one
  // second.
  tween.SetLoops(-1, engine::LoopType::Restart).SetUpdate(true).SetTarget(t);
}

void ClockWiseAnimation::Stop() {
  tween.Kill();
  engine::Transform* t = transform();
  // Only z is restored; x and y stay as the swing left them.
  engine::Vector3 euler = t->localEulerAngles();
  euler.z = rootAngle;
  t->SetLocalEulerAngles(euler);
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::ClockWiseAnimation)
