#include "engine/services/Application.h"
#include "engine/services/detail/Platform.h"

#include <spawn.h>     // Required for: posix_spawnp (no shell between us and the browser)
#include <sys/wait.h>  // Required for: waitpid
#include <SDL.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "engine/core/Log.h"

extern char** environ;

namespace engine {

namespace app_detail {

bool StartBrowser(std::string_view url) {
  std::vector<std::string> command = Application::OpenURLCommand(url);
  std::vector<char*> argv;
  for (std::string& arg : command) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    Log::Error(Str("Application::OpenURL: cannot start ", argv[0], ": ", std::strerror(error),
                   "; install xdg-utils to open addresses in the browser"));
    return false;
  }
  // Reaped off the main thread: xdg-open may wait for the browser.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

void KeepScreenAwake(bool on) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (on) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  } else {
    // Read by SDL when the renderer initialises its video.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, on ? "0" : "1");
  }
}

}  // namespace app_detail

void Application::RunMainLoop(const std::function<bool()>& frame, bool paced) {
  for (;;) {
    auto frameStart = std::chrono::steady_clock::now();
    if (!frame()) return;
    // A window paces itself to the target frame rate when one is set (vsync otherwise).
    if (paced && targetFrameRate() > 0) {
      auto budget = std::chrono::duration<double>(1.0 / targetFrameRate());
      std::this_thread::sleep_until(frameStart + std::chrono::duration_cast<std::chrono::steady_clock::duration>(budget));
    }
  }
}

}  // namespace engine
