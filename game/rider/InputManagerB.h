// InputManagerB: the button states the rider reads (up, down, jump), fed by the keyboard and
// by on-screen buttons that report under a string ID ("Up", "Down", "Jump").
#pragma once

#include <string>
#include <unordered_map>

#include "engine/core/Reflect.h"
#include "orvextension/Singleton.h"

namespace game {

// One button's state. Down and up are edges: they live until the next late update.
struct InputData {
  bool IsPressing = false;
  bool IsPressUp = false;
  bool IsPressDown = false;
};

class InputManagerB : public OrvExtension::Singleton<InputManagerB> {
 public:
  ENGINE_COMPONENT(InputManagerB)

  bool IsPressingUp = false;    // Space or "Up" held
  bool IsPressingDown = false;  // right mouse button or "Down" held
  bool IsPressedJump = false;   // Space or "Jump" went down this frame

  // The record of `id`, created all-false on first lookup. The reference stays valid.
  InputData& GetInputData(const std::string& id);
  bool IsPressing(const std::string& id) { return GetInputData(id).IsPressing; }

  void Update() override { UpdateInput(); }
  void LateUpdate() override { UpdateRawInputData(); }

  void UpdateInput();
  // Clears the edges of every record.
  void UpdateRawInputData();

  size_t RecordCount() const { return inputDatas.size(); }

 private:
  std::unordered_map<std::string, InputData> inputDatas;
};

}  // namespace game
