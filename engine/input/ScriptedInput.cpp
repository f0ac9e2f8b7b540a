/*
 * Builds a list of timed input events through chained calls. AtFrame and AtTime only move the
 * cursor; the event methods fill in an InputEvent started by Make and hand it to Add, which stores
 * it with a copy of the cursor. Nothing is applied here: the entries stay in the order they were
 * added until something reads them through Entries().
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

using detail::InputEvent;
using Type = detail::InputEvent::Type;

namespace {
InputEvent Make(Type type) {
  InputEvent e;
  e.type = type;
  e.source = detail::kSourceScript;
  return e;
}
}  // namespace

ScriptedInput& ScriptedInput::AtFrame(int64_t frame) {
  cursor.atTime = false;
  // Negative frames become 0, the first frame of playback. The cursor's time is left as it was,
  // and atTime tells which of the two was set last.
  cursor.frame = std::max<int64_t>(frame, 0);
  return *this;
}

ScriptedInput& ScriptedInput::AtTime(double seconds) {
  cursor.atTime = true;
  cursor.time = std::max(seconds, 0.0);
  return *this;
}

// The cursor does not advance, so AtFrame(5).KeyDown(a).KeyDown(b) stores two entries for frame 5.
// Entries are not sorted either: a later AtFrame(2) is appended after them.
ScriptedInput& ScriptedInput::Add(InputEvent event) {
  Entry entry = cursor;
  entry.event = std::move(event);
  entries.push_back(std::move(entry));
  return *this;
}

ScriptedInput& ScriptedInput::KeyDown(KeyCode key) {
  InputEvent e = Make(Type::KeyDown);
  e.key = key;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::KeyUp(KeyCode key) {
  InputEvent e = Make(Type::KeyUp);
  e.key = key;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::KeyDown(std::string_view name) {
  KeyCode key = KeyCodeFromName(name);
  // Returns before Add, so the timeline and the cursor stay unchanged and the chain can go on.
  if (key == KeyCode::None) {
    Log::Warning(Str("ScriptedInput: unknown key name \"", name, "\" skipped; see engine/input/KeyCode.h for names"));
    return *this;
  }
  return KeyDown(key);
}

ScriptedInput& ScriptedInput::KeyUp(std::string_view name) {
  KeyCode key = KeyCodeFromName(name);
  if (key == KeyCode::None) {
    Log::Warning(Str("ScriptedInput: unknown key name \"", name, "\" skipped; see engine/input/KeyCode.h for names"));
    return *this;
  }
  return KeyUp(key);
}

ScriptedInput& ScriptedInput::Axis(std::string_view axis, float value) {
  int index = detail::AxisIndex(axis);
  if (index < 0) {
    Log::Warning(Str("ScriptedInput: unknown axis \"", axis, "\" skipped; use \"Horizontal\" or \"Vertical\""));
    return *this;
  }
  InputEvent e = Make(Type::AxisSet);
  e.axis = index;
  // An out-of-range value is pulled in, not rejected: 1.5 is stored as 1.0.
  e.value = std::clamp(value, -1.0f, 1.0f);
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::ClearAxis(std::string_view axis) {
  int index = detail::AxisIndex(axis);
  if (index < 0) {
    Log::Warning(Str("ScriptedInput: unknown axis \"", axis, "\" skipped; use \"Horizontal\" or \"Vertical\""));
    return *this;
  }
  // Differs from Axis(axis, 0), which goes on holding the axis, at zero.
  InputEvent e = Make(Type::AxisClear);
  e.axis = index;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::TouchBegan(int touchKey, Vector2 position) {
  InputEvent e = Make(Type::TouchBegan);
  e.touchKey = touchKey;
  e.position = position;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::TouchMoved(int touchKey, Vector2 position) {
  InputEvent e = Make(Type::TouchMoved);
  e.touchKey = touchKey;
  e.position = position;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::TouchEnded(int touchKey) {
  InputEvent e = Make(Type::TouchEnded);
  e.touchKey = touchKey;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::TouchCanceled(int touchKey) {
  InputEvent e = Make(Type::TouchCanceled);
  e.touchKey = touchKey;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::MouseMove(Vector2 position) {
  InputEvent e = Make(Type::MouseMove);
  e.position = position;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::MouseDown(int button) {
  InputEvent e = Make(Type::MouseDown);
  // Numbered as the device back ends do it: 0 left, 1 right, 2 middle. The event gets no position
  // here, so a click at a given place needs a MouseMove before it.
  e.button = button;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::MouseUp(int button) {
  InputEvent e = Make(Type::MouseUp);
  e.button = button;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::Text(std::string text) {
  InputEvent e = Make(Type::Text);
  e.text = std::move(text);
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::Focus(bool focused) {
  InputEvent e = Make(Type::Focus);
  e.flag = focused;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::Pause(bool paused) {
  InputEvent e = Make(Type::Pause);
  e.flag = paused;
  return Add(std::move(e));
}

}  // namespace engine
