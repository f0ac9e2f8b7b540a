/*
 * Recomputes the element's anchored position each late update from a fixed point or a followed
 * transform, leaving the projection to TransformFollowerManager.
 */
#include "orvextension/gui/TransformFollowerUI.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"
#include "orvextension/gui/TransformFollowerManager.h"

namespace OrvExtension::GUI {

void TransformFollowerUI::LateUpdate() { UpdatePosition(); }

void TransformFollowerUI::UpdatePosition() {
  if (!rect.alive()) rect.Reset(GetComponent<engine::RectTransform>());
  engine::RectTransform* own = rect.get();
  if (!own) return;
  engine::RectTransform* area = parent.get() ? parent.get() : own->parentRect();
  TransformFollowerManager* manager = TransformFollowerManager::Ins();

  // The fixed point wins even when a target is set. Without a manager both branches fail and the
  // element goes to kNoTargetPosition, which is also the fallback when the projection fails.
  if (notFollowByTransform && manager) {
    targetAnchorPos = manager->WorldToAnchoredPosition(targetPosition, area, own->anchorMin(), kNoTargetPosition);
  } else if (engine::Transform* followed = target.get(); followed && manager) {
    targetAnchorPos = manager->WorldToAnchoredPosition(followed->position(), area, own->anchorMin(), kNoTargetPosition);
  } else {
    targetAnchorPos = kNoTargetPosition;
  }
  own->SetAnchoredPosition(targetAnchorPos);
}

void TransformFollowerUI::ScaleTo(float scale) {
  // Ends the previous scaling first, so a quick ScaleUp and ScaleDown do not both drive the scale.
  tween.Kill();
  tween = engine::Tweens::Scale(transform(), scale, 0.2f).SetEase(engine::Ease::InOutSine).SetUpdate(true);
}

}  // namespace OrvExtension::GUI

ENGINE_REGISTER_COMPONENT(OrvExtension::GUI::TransformFollowerUI)
