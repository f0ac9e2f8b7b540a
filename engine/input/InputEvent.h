// Internal to engine/input: the events every source (device, simulation) turns
// into, and the frame steps InputSystem drives. Not for game code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine::detail {

// Who holds a key: a key is held while any source holds it.
enum InputSource : uint8_t { kSourceDevice = 1, kSourceController = 2, kSourceSimulated = 4 };

struct InputEvent {
  enum class Type {
    KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, MouseWheel,
    TouchBegan, TouchMoved, TouchEnded, TouchCanceled,
    AxisSet, AxisClear, Text, Focus, Pause
  };
  Type type = Type::KeyDown;
  uint8_t source = kSourceDevice;
  KeyCode key = KeyCode::None;
  int button = 0;
  int64_t touchKey = 0;   // identifies a finger within its source
  Vector2 position;       // pixels, bottom-left origin; wheel delta for MouseWheel
  int axis = 0;           // 0 Horizontal, 1 Vertical
  float value = 0.0f;     // axis value
  bool flag = false;      // Focus: focused; Pause: paused
  std::string text;
};

// Axis index for a name, -1 when unknown.
int AxisIndex(std::string_view name);

// Frame steps, in order: NewFrame, then Apply for each event, then FinishFrame.
void InputNewFrame();
void InputApply(const InputEvent& event);
// Eases axes, builds the touch list, runs the screenshot key.
void InputFinishFrame(float unscaledDeltaTime);

// Set by InputSystem from the devices it sees.
void SetDeviceTouchSupported(bool supported);
void SetControllerStick(Vector2 stick);

// Events queued by Input::Simulate* for the next frame, taken by InputSystem.
void TakeSimulated(std::vector<InputEvent>& out);

}  // namespace engine::detail
