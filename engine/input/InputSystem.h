// InputSystem: feeds Input once per frame, first thing in the frame (add it with a low order).
// In a window it polls SDL's events (the renderer creates the window and initialises SDL's
// video; this only polls): keyboard, mouse, touch fingers, game controllers, window focus
// (-> OnApplicationFocus), minimise and restore (-> OnApplicationPause) and quit
// (-> Engine::RequestQuit). Headless runs make no SDL call at all; only the simulated
// and scripted input arrive.
//
// Game controllers: SDL's built-in mappings, plus DataFolder::Get()/gamecontrollerdb.txt
// when present; plugged and unplugged at any time. The left stick feeds the axes, the south
// button acts as the Space key.
#pragma once

#include <memory>

#include "engine/core/Engine.h"

namespace engine {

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
  struct Devices;
  std::unique_ptr<Devices> devices;  // null until SDL's video is up in a windowed run
};

}  // namespace engine
