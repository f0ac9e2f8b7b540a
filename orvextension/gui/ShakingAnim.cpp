/*
 * Shakes the object around its place in a loop, using the position stored by Awake to put it back
 * on Stop.
 */
#include "orvextension/gui/ShakingAnim.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tweens.h"

namespace OrvExtension::Animation {

void ShakingAnim::Reflect(engine::FieldVisitor& v) {
  LoopingAnim::Reflect(v);
  v("timeDo", timeDo);
  v("strength", strength);
}

void ShakingAnim::Awake() {
  SettleLayout();
  // Read after SettleLayout, so that Stop returns to the laid-out place and not to one held before
  // layout.
  rootPosition = transform()->localPosition();
}

void ShakingAnim::Play() {
  tween.Kill();
  tween = engine::Tweens::ShakeLocalPosition(transform(), timeDo, engine::Vector3(strength, strength, strength), 10,
                                             90.0f, true)
              .SetEase(engine::Ease::Linear)
              .SetLoops(-1, engine::LoopType::Restart);
}

void ShakingAnim::Stop() {
  tween.Kill();
  // Killing the tween leaves the last shake offset in place; this removes it.
  transform()->SetLocalPosition(rootPosition);
}

}  // namespace OrvExtension::Animation

ENGINE_REGISTER_COMPONENT(OrvExtension::Animation::ShakingAnim)
