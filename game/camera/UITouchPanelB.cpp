/*
 * Follows one finger from press to release and raises its movement for listeners. OnPointerDown
 * stores the finger's id and arms resetTouch, Update compares positions frame by frame, and
 * clearing isTouched ends the drag.
 */
#include "game/camera/UITouchPanelB.h"

#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/input/Input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(UITouchPanelB)

engine::Vector3 UITouchPanelB::FingerPosition() const {
  // Searched by id, because a touch's index can change when another finger lifts.
  for (int i = 0; i < engine::Input::touchCount(); ++i) {
    engine::Touch t = engine::Input::GetTouch(i);
    if (t.fingerId == touchedFingerID) return engine::Vector3(t.position.x, t.position.y, 0);
  }
  return engine::Vector3::zero();
}

void UITouchPanelB::OnPointerDown(engine::PointerEventData& e) {
  resetTouch = true;
  isTouched = true;
  touchedFingerID = e.pointerId;
  lastTouchPosition = FingerPosition();
}

void UITouchPanelB::OnPointerUp(engine::PointerEventData&) { isTouched = false; }

void UITouchPanelB::Update() {
  if (!isTouched) return;
  engine::Vector3 position = FingerPosition();
  engine::Vector3 delta = position - lastTouchPosition;
  if (delta.magnitude() <= 0) return;
  lastTouchPosition = position;
  // After a press at x 100, moving to 108 raises nothing; going on to 111 raises 3.
  if (resetTouch) {
    resetTouch = false;
    return;
  }
  OnChangeInput.Invoke(engine::Vector2(delta.x, delta.y));
}

void UITouchPanelB::OnDisable() {
  // Released at once: a delayed release would be cancelled with the object, and a
  // disabled panel raises nothing in the meantime.
  isTouched = false;
}

}  // namespace game
