// InputSystem: feeds Input once per frame, first thing in the frame (add it with a low order).
// Each frame: the simulated input queued since the last frame, then (windowed runs only) what the
// platform's devices reported: keyboard, mouse, touch fingers, game controllers, window focus
// (-> OnApplicationFocus), minimise and restore or a hidden page (-> OnApplicationPause) and
// quit (-> Engine::RequestQuit). Headless runs make no platform call at all.
//
// The devices are the platform's (detail/InputDevices.h): SDL's events on the desktop, where
// the renderer creates the window and initialises SDL's video and this only polls; the page's
// HTML5 events in the browser.
//
// Game controllers (desktop): SDL's built-in mappings, plus DataFolder::Get()/gamecontrollerdb.txt
// when present; plugged and unplugged at any time. The left stick feeds the axes, the south
// button acts as the Space key.
#pragma once

#include <memory>

#include "engine/core/Engine.h"

namespace engine {

namespace detail {
class InputDevices;
}

class InputSystem : public EngineSystem {
 public:
  // Resets Input, so each engine starts with nothing held.
  InputSystem();
  ~InputSystem() override;

  void BeginFrame() override;

  // Rumbles every open controller with motor strengths in [0, 1] for `milliseconds`.
  // False when no controller is open or none can rumble.
  bool Rumble(float lowFrequency, float highFrequency, int milliseconds);
  int controllerCount() const;

 private:
  // Simulated events queued for this frame.
  void ApplyQueuedInput();
  // The platform's events since the last frame, in windowed runs once the window is up.
  void PollDevices();

  std::unique_ptr<detail::InputDevices> devices;  // null until the window is up in a windowed run
};

}  // namespace engine
