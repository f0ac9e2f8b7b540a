// ScriptedInput: a timeline of input events that replaces the devices, for tests and the
// autoplay demo. Build it, then Input::PlayScript(script).
//
//   ScriptedInput s;
//   s.AtFrame(0).KeyDown(KeyCode::RightArrow).AtFrame(30).KeyUp(KeyCode::RightArrow)
//    .AtTime(1.0).TouchBegan(1, {100, 200}).AtTime(1.2).TouchEnded(1);
//
// Frames count from the first frame run after PlayScript (frame 0); times are unscaled
// seconds since that frame. Each event goes to the cursor set by the last AtFrame/AtTime
// (frame 0 before any). Events due in the same frame arrive in the order they were added.
// Touch keys name fingers within the script; fingerIds are assigned as a device's would be.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"

namespace engine {

class ScriptedInput {
 public:
  ScriptedInput& AtFrame(int64_t frame);
  ScriptedInput& AtTime(double seconds);

  ScriptedInput& KeyDown(KeyCode key);
  ScriptedInput& KeyUp(KeyCode key);
  // By name; an unknown name logs and adds nothing.
  ScriptedInput& KeyDown(std::string_view name);
  ScriptedInput& KeyUp(std::string_view name);
  // Holds the axis at `value` (clamped to [-1, 1]) until ClearAxis; unknown names log.
  ScriptedInput& Axis(std::string_view axis, float value);
  ScriptedInput& ClearAxis(std::string_view axis);
  ScriptedInput& TouchBegan(int touchKey, Vector2 position);
  ScriptedInput& TouchMoved(int touchKey, Vector2 position);
  ScriptedInput& TouchEnded(int touchKey);
  ScriptedInput& TouchCanceled(int touchKey);
  ScriptedInput& MouseMove(Vector2 position);
  ScriptedInput& MouseDown(int button);
  ScriptedInput& MouseUp(int button);
  ScriptedInput& Text(std::string text);
  ScriptedInput& Focus(bool focused);
  ScriptedInput& Pause(bool paused);

  size_t size() const { return entries.size(); }

  struct Entry {
    bool atTime = false;
    int64_t frame = 0;
    double time = 0.0;
    detail::InputEvent event;
  };
  const std::vector<Entry>& Entries() const { return entries; }

 private:
  ScriptedInput& Add(detail::InputEvent event);
  Entry cursor;
  std::vector<Entry> entries;
};

}  // namespace engine
