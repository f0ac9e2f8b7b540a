// InputDevices: the platform's source of device input for InputSystem. One back end per
// platform: SDL's events on the desktop (InputDevicesSdl.cpp), the page's HTML5 events in the
// browser (InputDevicesWeb.cpp). Both turn what they see into detail::InputEvents.
#pragma once

#include <memory>

namespace engine {
class Engine;
}

namespace engine::detail {

class InputDevices {
 public:
  // Whether the windowed run's window (the page's canvas in the browser) is up, so that
  // devices can be read; headless runs never ask the platform.
  static bool WindowOpen();

  InputDevices();
  ~InputDevices();
  InputDevices(const InputDevices&) = delete;
  InputDevices& operator=(const InputDevices&) = delete;

  // Applies what the platform reported since the last frame.
  void Poll(Engine& engine);

  bool Rumble(float lowFrequency, float highFrequency, int milliseconds);
  int ControllerCount() const;

 private:
  struct Native;
  std::unique_ptr<Native> native;
};

}  // namespace engine::detail
