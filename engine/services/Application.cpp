/*
 * Holds the program's settings and identity in one process-wide state and stands between callers
 * and the platform layer. An address passes the checks in Refusal, then the headless test, and
 * only then reaches StartBrowser. The screen-awake choice is stored first and handed on only in a
 * run with a display. The platform is fixed when the program is compiled.
 */
#include "engine/services/Application.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/services/detail/Platform.h"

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

// Built on first use, so static initialisers in other source files can already call the setters.
AppState& A() {
  static AppState state;
  return state;
}

constexpr size_t kMaxUrlLength = 8192;

// Only `text` is lowered, so `prefix` must be given in lower case. The cast matters because
// tolower is undefined for negative char values.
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

// With no engine running the answer is also true, so nothing reaches the desktop before start-up
// or after shutdown.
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
    // The log line is cut at 200 characters because an address refused for its length can be of
    // any size.
    Log::Warning(Str("Application::OpenURL: refused \"", url.substr(0, 200), "\": ", why));
    return false;
  }
  if (Headless()) {
    Log::Info(Str("Application::OpenURL: headless run, not opening ", url));
    return false;
  }
  return app_detail::StartBrowser(url);
}

int Application::targetFrameRate() { return A().targetFrameRate; }
// Zero and negative rates are stored as -1, so a reader sees one value for "no target".
void Application::SetTargetFrameRate(int framesPerSecond) { A().targetFrameRate = framesPerSecond > 0 ? framesPerSecond : -1; }

bool Application::keepScreenAwake() { return A().keepScreenAwake; }

void Application::SetKeepScreenAwake(bool value) {
  A().keepScreenAwake = value;
  if (Headless()) return;
  app_detail::KeepScreenAwake(value);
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
  // Apple's header defines TARGET_OS_IPHONE as 0 or 1, so its value has to be tested, not whether
  // it is defined.
  return RuntimePlatform::IPhonePlayer;
#else
  return RuntimePlatform::OSXPlayer;
#endif
#elif defined(__EMSCRIPTEN__)
  return RuntimePlatform::WebGLPlayer;
#elif defined(_WIN32)
  return RuntimePlatform::WindowsPlayer;
#else
  // The fallback: any target the tests above don't name reports Linux.
  return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() {
  RuntimePlatform p = platform();
  // A web build answers false even in a phone's browser, because it reports WebGLPlayer.
  return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

}  // namespace engine
