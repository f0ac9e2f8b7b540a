// Screen: the size and timing of the display the game draws to. Headless runs report a
// portrait 720 x 1280 at 60 Hz; a RenderSystem keeps these up to date with its window.
#pragma once

#include <functional>

namespace engine {

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 60;
};

class Screen {
 public:
  static int width();
  static int height();
  static float dpi();
  // Hz; a display that reports 0 (virtual displays do) counts as 60.
  static int refreshRate();
  static Resolution currentResolution();

  // SleepTimeout::NeverSleep keeps the display awake while the game runs.
  static int sleepTimeout();
  static void SetSleepTimeout(int value);

  // Resizes the window when one exists; headless it only changes the reported size.
  static void SetResolution(int width, int height, bool fullScreen = false);
  static bool fullScreen();

  // --- Backend side (the RenderSystem).
  static void SetDisplayInfo(int width, int height, float dpi, int refreshRate);
  // Called by SetResolution / SetSleepTimeout when a window exists.
  static void SetBackend(std::function<void(int, int, bool)> resize, std::function<void(int)> sleep);
  static void ClearBackend();
  // Headless defaults again.
  static void Reset();
  static int NormalizeRefreshRate(int reported) { return reported > 0 ? reported : 60; }
};

}  // namespace engine
