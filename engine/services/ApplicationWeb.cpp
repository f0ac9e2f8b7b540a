#include "engine/services/Application.h"
#include "engine/services/detail/Platform.h"

#include <emscripten/emscripten.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/Persistence.h"

namespace engine {

namespace {

// A new tab, cut off from the game's page.
EM_JS(int, OpenTab, (const char* url), {
  try {
    return window.open(UTF8ToString(url), "_blank", "noopener,noreferrer") !== undefined ? 1 : 0;
  } catch (e) {
    return 0;
  }
});

// The screen wake lock, where the browser offers one (it may refuse while the page is hidden).
EM_JS(void, WakeLock, (int on), {
  try {
    if (on && navigator.wakeLock && !Module.bpWakeLock)
      navigator.wakeLock.request("screen").then(function(lock) { Module.bpWakeLock = lock; }, function() {});
    if (!on && Module.bpWakeLock) {
      Module.bpWakeLock.release();
      Module.bpWakeLock = null;
    }
  } catch (e) {
  }
});

std::function<bool()>& LoopFrame() {
  static std::function<bool()> frame;
  return frame;
}

// The page's count of frames shown; the first one lets the page drop its loading line.
EM_JS(void, FrameShown, (int frames), {
  Module.bpFrames = frames;
  if (frames == 1 && Module.onFirstFrame) Module.onFirstFrame();
});

void AnimationFrame() {
  static int frames = 0;
  // The last frame's writes are not lasting yet: no new frame before they are.
  if (Persistence::Flushing()) return;
  if (!LoopFrame()()) {
    emscripten_cancel_main_loop();
    return;
  }
  FrameShown(++frames);
  if (Persistence::HasUnflushedWrites()) Persistence::Flush();
}

}  // namespace

namespace app_detail {

bool StartBrowser(std::string_view url) {
  if (OpenTab(std::string(url).c_str()) != 0) return true;
  Log::Warning(Str("Application::OpenURL: the browser refused to open ", url, " (a pop-up blocker?)"));
  return false;
}

void KeepScreenAwake(bool on) { WakeLock(on ? 1 : 0); }

}  // namespace app_detail

// The page's animation frames drive the loop, at the display's rate; this never returns (the
// caller's stack stays as it is, so what `frame` refers to lives on).
void Application::RunMainLoop(const std::function<bool()>& frame, bool) {
  LoopFrame() = frame;
  emscripten_set_main_loop(&AnimationFrame, 0, 1);
}

}  // namespace engine
