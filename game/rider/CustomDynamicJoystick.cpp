#include "game/rider/CustomDynamicJoystick.h"

#include "engine/core/GameObject.h"

namespace game {

ENGINE_REGISTER_COMPONENT(CustomDynamicJoystick)

void CustomDynamicJoystick::SetUp() {
  moveThreshold = engine::Mathf::Abs(moveThreshold);
  Joystick::SetUp();
  if (engine::RectTransform* bg = background()) bg->gameObject()->SetActive(false);
}

void CustomDynamicJoystick::OnPointerDown(engine::PointerEventData& e) {
  if (engine::RectTransform* bg = background()) {
    bg->SetAnchoredPosition(ScreenPointToAnchoredPosition(e.position));
    bg->gameObject()->SetActive(true);
  }
  // The handle follows the finger from the first frame.
  Joystick::OnDrag(e);
  onPointerDown.Invoke();
}

void CustomDynamicJoystick::OnPointerUp(engine::PointerEventData& e) {
  if (engine::RectTransform* bg = background()) bg->gameObject()->SetActive(false);
  Joystick::OnPointerUp(e);
}

void CustomDynamicJoystick::HandleInput(float magnitude, engine::Vector2 normalised, engine::Vector2 radius,
                                        engine::Camera* cam) {
  if (magnitude > moveThreshold) {
    if (engine::RectTransform* bg = background()) {
      float pull = magnitude - moveThreshold;
      engine::Vector2 step(radius.x * normalised.x * pull, radius.y * normalised.y * pull);
      bg->SetAnchoredPosition(bg->anchoredPosition() + step);
    }
  }
  Joystick::HandleInput(magnitude, normalised, radius, cam);
}

}  // namespace game
