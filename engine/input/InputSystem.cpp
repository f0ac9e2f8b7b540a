/*
 * Drives one frame of input in a fixed order: clear, simulated events, devices, then finish. The
 * shared state is reset both when the system is created and when it goes.
 */
#include "engine/input/InputSystem.h"

#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/InputEvent.h"
#include "engine/input/detail/InputDevices.h"

namespace engine {

InputSystem::InputSystem() { Input::Reset(); }

InputSystem::~InputSystem() {
  devices.reset();
  Input::Reset();
}

void InputSystem::BeginFrame() {
  detail::InputNewFrame();
  ApplyQueuedInput();
  PollDevices();
  detail::InputFinishFrame(Time::unscaledDeltaTime());
}

void InputSystem::ApplyQueuedInput() {
  std::vector<detail::InputEvent> simulated;
  detail::TakeSimulated(simulated);
  for (const detail::InputEvent& e : simulated) detail::InputApply(e);
}

// The device object is made on the first frame with an open window, so headless runs never create
// one and Rumble then returns false.
void InputSystem::PollDevices() {
  Engine* engine = Engine::Current();
  if (!engine || engine->config().headless || !detail::InputDevices::WindowOpen()) return;
  if (!devices) devices = std::make_unique<detail::InputDevices>();
  devices->Poll(*engine);
}

bool InputSystem::Rumble(float lowFrequency, float highFrequency, int milliseconds) {
  return devices && devices->Rumble(lowFrequency, highFrequency, milliseconds);
}

int InputSystem::controllerCount() const { return devices ? devices->ControllerCount() : 0; }

}  // namespace engine
