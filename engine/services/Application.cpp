#include "engine/services/Application.h"

#include <spawn.h>     // Required for: posix_spawnp (no shell between us and the browser)
#include <sys/wait.h>  // Required for: waitpid
#include <SDL.h>
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

extern char** environ;

namespace engine {
namespace {

#ifndef BP_VERSION
#define BP_VERSION "0.0.0"
#endif

struct AppState {
  int targetFrameRate = -1;
  bool keepScreenAwake = true;
  std::string version = BP_VERSION;
  std::string identifier = "org.bikeparkour.game";
};

AppState& A() {
  static AppState state;
  return state;
}

constexpr size_t kMaxUrlLength = 8192;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

// Why `url` may not be opened, or "" when it may.
std::string Refusal(std::string_view url) {
  if (url.empty()) return "the address is empty";
  if (url.size() > kMaxUrlLength) return "the address is too long";
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return "the address holds control characters";
  size_t rest;
  if (StartsWithNoCase(url, "https://")) rest = 8;
  else if (StartsWithNoCase(url, "http://")) rest = 7;
  else return "only http and https addresses are opened";
  std::string_view authority = url.substr(rest, url.find_first_of("/?#", rest) - rest);
  if (authority.empty()) return "the address names no host";
  return {};
}

bool Headless() {
  Engine* engine = Engine::Current();
  return !engine || engine->config().headless;
}

}  // namespace

std::vector<std::string> Application::OpenURLCommand(std::string_view url) {
  if (!Refusal(url).empty()) return {};
  return {"xdg-open", std::string(url)};
}

bool Application::OpenURL(std::string_view url) {
  if (std::string why = Refusal(url); !why.empty()) {
    Log::Warning(Str("Application::OpenURL: refused \"", url.substr(0, 200), "\": ", why));
    return false;
  }
  if (Headless()) {
    Log::Info(Str("Application::OpenURL: headless run, not opening ", url));
    return false;
  }
  std::vector<std::string> command = OpenURLCommand(url);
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

int Application::targetFrameRate() { return A().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { A().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1; }

bool Application::keepScreenAwake() { return A().keepScreenAwake; }

void Application::SetKeepScreenAwake(bool value) {
  A().keepScreenAwake = value;
  if (Headless()) return;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (value) SDL_DisableScreenSaver();
    else SDL_EnableScreenSaver();
  } else {
    // Read by SDL when the renderer initialises its video.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, value ? "0" : "1");
  }
}

bool Application::isFocused() { return Input::applicationFocused(); }

void Application::Quit() {
  if (Engine* engine = Engine::Current()) engine->RequestQuit();
}

const std::string& Application::version() { return A().version; }
void Application::SetVersion(std::string value) { A().version = std::move(value); }
const std::string& Application::identifier() { return A().identifier; }
void Application::SetIdentifier(std::string value) { A().identifier = std::move(value); }

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
  return RuntimePlatform::Android;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
  return RuntimePlatform::IPhonePlayer;
#else
  return RuntimePlatform::OSXPlayer;
#endif
#elif defined(__EMSCRIPTEN__)
  return RuntimePlatform::WebGLPlayer;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#else
  return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() {
  RuntimePlatform p = platform();
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

}  // namespace engine
