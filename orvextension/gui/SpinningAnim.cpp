/*
 * Spins the object by driving a fraction from 0 to 1 and turning it into a rotation on every step.
 * Play builds the turn from the axis flags and starts at the current rotation, while Stop returns
 * to the one Awake stored.
 */
#include "orvextension/gui/SpinningAnim.h"

#include "engine/core/Transform.h"

namespace OrvExtension::Animation {

void SpinningAnim::Reflect(engine::FieldVisitor& v) {
  LoopingAnim::Reflect(v);
  v("spinX", spinX);
  v("spinY", spinY);
  v("spinZ", spinZ);
  v("reverseX", reverseX);
  v("reverseY", reverseY);
  v("reverseZ", reverseZ);
  v("timeDo", timeDo);
}

void SpinningAnim::Awake() { rootRotation = transform()->localRotation(); }

void SpinningAnim::Play() {
  tween.Kill();
  // An axis that is off adds 0 degrees; spinY with reverseY gives (0, -360, 0).
  const engine::Vector3 turn(spinX ? (reverseX ? -360.0f : 360.0f) : 0.0f,
                             spinY ? (reverseY ? -360.0f : 360.0f) : 0.0f,
                             spinZ ? (reverseZ ? -360.0f : 360.0f) : 0.0f);
  engine::Transform* t = transform();
  const engine::Quaternion from = t->localRotation();
  // A tween of the turned fraction: a rotation tween would take the shortest arc, which
  // for a full turn is no turn at all.
  tween = engine::Tween::To([] { return 0.0f; },
                            [t, from, turn](float fraction) {
                              // Multiplying on the right turns about the object's own axes. At
                              // fraction 0.25 a 360 degree turn stands at 90, and at 1 it matches
                              // the start, so the loop restarts without a jump.
                              t->SetLocalRotation(from * engine::Quaternion::Euler(turn * fraction));
                            },
                            1.0f, timeDo)
              .SetEase(engine::Ease::Linear)
              .SetLoops(-1, engine::LoopType::Restart)
              .SetUpdate(true)
              .SetTarget(t);
}

void SpinningAnim::Stop() {
  tween.Kill();
  transform()->SetLocalRotation(rootRotation);
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::SpinningAnim)
