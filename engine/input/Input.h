// Input: what the player does this frame: keys, mouse, touches, axes. Read it from any
// component hook; values change once per frame, in InputSystem::BeginFrame (the first
// thing a frame does), and stay put until the next frame.
//
// Positions (mouse, touches) are in pixels of the window's drawable area with the origin
// at the BOTTOM-LEFT corner, y up; the interface canvas uses the same convention.
//
// Depends on: engine/math (Vector2/3), engine/storage (the screenshots folder).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "engine/input/KeyCode.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {


enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  // Stays the same for the life of the touch; the lowest free number when a finger lands.
  int fingerId = 0;
  Vector2 position;
  Vector2 deltaPosition;  // since the previous frame; zero in the frame it began
  TouchPhase phase = TouchPhase::Began;
};

class Input {
 public:
  // --- Keys. Down: only in the frame the key went down; Up: only in the frame it went up.
  // Unknown names log once and answer false.
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetKey(std::string_view name);
  static bool GetKeyDown(std::string_view name);
  static bool GetKeyUp(std::string_view name);
  // Any key or mouse button held / gone down this frame.
  static bool anyKey();
  static bool anyKeyDown();
  // Text typed this frame (UTF-8), for input fields.
  static const std::string& inputString();

  // --- Keyboard capture. While a text field holds the keyboard, keys are its alone: the
  // key queries above, anyKey / anyKeyDown and the keys' share of the axes answer as if no
  // key were pressed (mouse, touches and a controller's stick still count), so typing
  // steers nothing and fires no shortcut. The holder reads its keys with GetCapturedKeyDown.
  // Keys stay held back for the rest of the frame in which the capture ends, so the key
  // that ends an edit (Return) does nothing else. A new holder replaces the old one;
  // releasing by someone who does not hold it does nothing.
  static void CaptureKeyboard(const void* holder);
  static void ReleaseKeyboard(const void* holder);
  static bool keyboardCaptured();
  // The key went down this frame, whether or not the keyboard is captured.
  static bool GetCapturedKeyDown(KeyCode key);

  // --- Mouse. Buttons: 0 left, 1 right, 2 middle; others answer false.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();      // pixels, bottom-left origin, z = 0
  static Vector2 mouseScrollDelta();   // wheel steps this frame; y > 0 away from the player

  // --- Axes "Horizontal" (left/a -1, right/d +1) and "Vertical" (down/s -1, up/w +1).
  // Raw: -1, 0 or 1 from the keys, opposite keys cancel. A game controller's left stick
  // replaces the keys' value when pushed further (then the value is analog).
  // GetAxis eases the keys' value towards the raw one at 3 units per second (unscaled
  // time), jumping to 0 first when the direction reverses; the stick is not eased.
  // A simulated axis value replaces both. Unknown names log once and answer 0.
  static float GetAxis(std::string_view axis);
  static float GetAxisRaw(std::string_view axis);

  // --- Touches, in the order they began. Ended and Canceled touches are listed for the one
  // frame they end in. A finger that lands and lifts within one frame shows Began in that
  // frame and Ended in the next, so no tap is lost.
  static int touchCount();
  // i in [0, touchCount()); out of range logs and answers a zero touch.
  static Touch GetTouch(int i);
  // A touch screen is present (device detection; SetTouchSupported overrides it).
  static bool touchSupported();
  static void SetTouchSupported(bool supported);
  static void ClearTouchSupportedOverride();
  // When there is no touch screen, the left mouse button acts as a finger (finger 0 unless
  // a simulated touch holds it). On by default.
  static bool simulateMouseWithTouches();
  static void SetSimulateMouseWithTouches(bool value);

  // --- Application state as the window last reported it.
  static bool applicationFocused();
  static bool applicationPaused();

  // --- F12 asks this handler to save the frame to the given path (a .png under
  // DataFolder::Get()/screenshots/, named by local date and time). The renderer sets it.
  static void SetScreenshotHandler(std::function<void(const std::string& path)> handler);
  // Runs the handler now, as F12 does; answers the path, or "" when no handler is set.
  static std::string TakeScreenshot();

  // --- Simulated input, the one way tests and the autoplay demo inject input. Each call
  // takes effect at the start of the next frame, as if the device had reported it then, and
  // adds to what the devices report. Touch keys name a finger for the caller; the touch's
  // fingerId is assigned as a device's would be.
  static void SimulateKeyDown(KeyCode key);
  static void SimulateKeyUp(KeyCode key);
  static void SimulateMouseMove(Vector2 position);
  static void SimulateMouseButton(int button, bool down);
  static void SimulateMouseWheel(Vector2 delta);
  static void SimulateTouchBegan(int touchKey, Vector2 position);
  static void SimulateTouchMoved(int touchKey, Vector2 position);
  static void SimulateTouchEnded(int touchKey);
  static void SimulateTouchCanceled(int touchKey);
  static void SimulateAxis(std::string_view axis, float value);
  static void ClearSimulatedAxis(std::string_view axis);
  static void SimulateText(std::string text);
  // Also delivered to components (OnApplicationFocus / OnApplicationPause).
  static void SimulateFocus(bool focused);
  static void SimulatePause(bool paused);

  // Back to the start: forgets every key, button, touch, axis override, queued event,
  // and setting above except the screenshot handler. InputSystem does it when created.
  static void Reset();
};

}  // namespace engine
