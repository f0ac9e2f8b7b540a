/*
 * Turns pointer events into press and release edges and copies the held state each frame into the
 * manager's record for this ID. Without a manager instance the report is dropped.
 */
#include "game/rider/InputButtonB.h"

#include "game/rider/InputManagerB.h"

namespace game {

ENGINE_REGISTER_COMPONENT(InputButtonB)

void InputButtonB::OnPointerDown(engine::PointerEventData& e) {
  ButtonScale::OnPointerDown(e);
  // Only the edge is set here; IsPressing follows in Update from isPressed.
  if (InputManagerB* manager = InputManagerB::Ins()) manager->GetInputData(ID).IsPressDown = true;
}

void InputButtonB::OnPointerUp(engine::PointerEventData& e) {
  ButtonScale::OnPointerUp(e);
  if (InputManagerB* manager = InputManagerB::Ins()) manager->GetInputData(ID).IsPressUp = true;
}

// Held state every frame: a button disabled while held stops pressing (isPressed is cleared).
void InputButtonB::Update() {
  if (InputManagerB* manager = InputManagerB::Ins()) manager->GetInputData(ID).IsPressing = isPressed;
}

void InputButtonB::OnDisable() {
  ButtonScale::OnDisable();
  if (InputManagerB* manager = InputManagerB::Ins()) manager->GetInputData(ID).IsPressing = false;
}

}  // namespace game
