/*
 * Keeps one shared record of the display's size, dpi, refresh rate, sleep setting and full-screen
 * flag, and passes change requests on to a window backend when one is set. Requests go out through
 * SetResolution and SetSleepTimeout, and the display's real values come back through
 * SetDisplayInfo. Without a resize callback the record simply takes the requested size.
 */
#include "engine/render/Screen.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
struct State {
  int width = 720;
  int height = 1280;
  float dpi = 320.0f;
  int refresh = 60;
  int sleep = SleepTimeout::SystemSetting;
  bool fullScreen = false;
  std::function<void(int, int, bool)> resize;
  std::function<void(int)> sleepBackend;
};
// Built on the first call, so it is ready whichever caller comes first.
State& S() {
  static State s;
  return s;
}
}  // namespace

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
int Screen::refreshRate() { return S().refresh; }
Resolution Screen::currentResolution() { return {S().width, S().height, S().refresh}; }
int Screen::sleepTimeout() { return S().sleep; }
bool Screen::fullScreen() { return S().fullScreen; }

void Screen::SetSleepTimeout(int value) {
  S().sleep = value;
  if (S().sleepBackend) S().sleepBackend(value);
}

void Screen::SetResolution(int w, int h, bool full) {
  if (w <= 0 || h <= 0) {
    Log::Error(Str("Screen::SetResolution: ", w, " x ", h, " is not a valid size; ignored"));
    return;
  }
  S().fullScreen = full;
  // With a callback, width() and height() keep their old values until SetDisplayInfo is called.
  if (S().resize) {
    S().resize(w, h, full);
  } else {
    S().width = w;
    S().height = h;
  }
}

void Screen::SetDisplayInfo(int w, int h, float d, int refresh) {
  S().width = std::max(1, w);
  S().height = std::max(1, h);
  // A dpi of zero or less leaves the previous value in place.
  if (d > 0.0f) S().dpi = d;
  S().refresh = NormalizeRefreshRate(refresh);
}

void Screen::SetBackend(std::function<void(int, int, bool)> resize, std::function<void(int)> sleep) {
  S().resize = std::move(resize);
  S().sleepBackend = std::move(sleep);
}

void Screen::ClearBackend() {
  S().resize = nullptr;
  S().sleepBackend = nullptr;
}

void Screen::Reset() {
  S() = State();
}

}  // namespace engine
