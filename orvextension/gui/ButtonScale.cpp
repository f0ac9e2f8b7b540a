/*
 * Pointer down and up switch a pressed flag, and LateUpdate moves the scale toward the size that
 * flag asks for. Clicks take a separate path through Click, which pointer clicks and direct
 * callers share, so both pass the same checks.
 */
#include "orvextension/gui/ButtonScale.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Graphic.h"
#include "orvextension/UiService.h"

namespace OrvExtension::GUI {

ENGINE_REGISTER_COMPONENT(ButtonScale)

void ButtonScale::OnPointerDown(engine::PointerEventData& e) {
  engine::Button::OnPointerDown(e);
  if (!IsInteractable()) return;
  OnPointerDownCallback.Invoke();
  isPressed = true;
}

void ButtonScale::OnPointerUp(engine::PointerEventData& e) {
  engine::Button::OnPointerUp(e);
  isPressed = false;
}

// A button disabled while held would otherwise come back still shrunk, waiting for a pointer up.
void ButtonScale::OnDisable() {
  engine::Button::OnDisable();
  isPressed = false;
}

void ButtonScale::OnPointerClick(engine::PointerEventData& e) {
  if (e.button != engine::PointerButton::Left) return;
  Click();
}

void ButtonScale::Click() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  onClick.Invoke();
  OnClickButtonCallback.Invoke(gameObject()->name());
  if (!muteClickSound) Service<IUiService>().PlayClickSound();
}

void ButtonScale::LateUpdate() {
  // Made non-interactable while held: no pointer up will come to this press.
  if (isPressed && !IsInteractable()) isPressed = false;
  const float target = isPressed ? zoomInScale : 1.0f;
  engine::Transform* scaled = transform();
  // A tinted button scales its target graphic alone; in other cases the whole object scales.
  if (transition == Transition::ColorTint && targetGraphic()) scaled = targetGraphic()->transform();
  const engine::Vector3 current = scaled->localScale();
  // With zoomInScale 0.9 and zoomSpeed 0.5, a held button goes from 1 to 0.95, then 0.925, nearing
  // 0.9.
  scaled->SetLocalScale(engine::Vector3::Lerp(current, engine::Vector3(target, target, target),
                                              engine::Mathf::Clamp01(zoomSpeed)));
}

}  // namespace OrvExtension::GUI
