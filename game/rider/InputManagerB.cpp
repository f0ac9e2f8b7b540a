/*
 * Merges keys, mouse and button records into three flags in Update, then clears the edges in
 * LateUpdate. An edge therefore has to be in its record before that frame's UpdateInput to be
 * seen.
 */
#include "game/rider/InputManagerB.h"

#include "engine/input/Input.h"

namespace game {

ENGINE_REGISTER_COMPONENT(InputManagerB)

InputData& InputManagerB::GetInputData(const std::string& id) { return inputDatas[id]; }

void InputManagerB::UpdateInput() {
  using engine::Input;
  using engine::KeyCode;
  IsPressingUp = Input::GetKey(KeyCode::Space) || GetInputData("Up").IsPressing;
  IsPressingDown = Input::GetMouseButton(1) || GetInputData("Down").IsPressing;
  // Space both jumps and, while flying, lifts the rider.
  IsPressedJump = Input::GetKeyDown(KeyCode::Space) || GetInputData("Jump").IsPressDown;
}

void InputManagerB::UpdateRawInputData() {
  // IsPressing stays, as the reporting button owns it.
  for (auto& [id, data] : inputDatas) {
    data.IsPressUp = false;
    data.IsPressDown = false;
  }
}

}  // namespace game
