// Application: the running program as the platform sees it: its name and version, focus,
// the main loop and its pacing, keeping the screen awake, quitting, and opening web addresses.
// Depends on: engine/core (Engine), engine/input (focus state), engine/storage (Persistence).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, WebGLPlayer };

class Application {
 public:
  // Opens an http or https address in the system browser, without a shell: xdg-open gets
  // the address as its one argument. Any other address is refused with a log line.
  // Headless runs log the address and open nothing. Answers whether a browser was started.
  static bool OpenURL(std::string_view url);
  // The program and arguments OpenURL starts for `url`, or empty when it refuses it.
  static std::vector<std::string> OpenURLCommand(std::string_view url);

  // Frames per second the windowed loop aims for; <= 0 (the default, -1) follows the
  // display's refresh through vsync.
  static int targetFrameRate();
  static void SetTargetFrameRate(int framesPerSecond);

  // Keeps the display from dimming or sleeping while the game runs (on by default, as SDL
  // does for games). Headless runs only record the choice.
  static bool keepScreenAwake();
  static void SetKeepScreenAwake(bool value);

  // Runs `frame` once per frame until it answers false. On the desktop it then returns; a
  // `paced` loop sleeps to targetFrameRate when one is set. In the browser the page's animation
  // frames drive it at the display's rate and it never returns (the program lives as long as
  // the page, and the caller's stack stays valid); a frame waits there until the writes of
  // the frame before are in lasting storage (Persistence).
  static void RunMainLoop(const std::function<bool()>& frame, bool paced);

  static bool isFocused();
  // Asks the running engine to stop after the current frame.
  static void Quit();

  static const std::string& version();
  static void SetVersion(std::string value);
  // The package identifier the stores know the game by.
  static const std::string& identifier();
  static void SetIdentifier(std::string value);
  static RuntimePlatform platform();
  static bool isMobilePlatform();
};

}  // namespace engine
