/*
 * Reads SDL's event queue and turns each event the engine cares about into an InputEvent for
 * InputApply. Poll drains the queue once per call and hands most events to a Native method, which
 * translates keys, buttons and coordinates. Native also owns the open controllers: added and
 * removed events change its list, and after the queue is empty Poll reads the left stick from that
 * list. Positions leave here in drawable pixels with y up, whatever units SDL used.
 */
#include "engine/input/detail/InputDevices.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/storage/DataFolder.h"

namespace engine::detail {

using Type = InputEvent::Type;

namespace {

// Deflection below this fraction of full travel counts as centred, so a stick that rests slightly
// off centre gives no axis movement.
constexpr float kStickDeadZone = 0.2f;

// Maps an SDL key symbol to a KeyCode, or to None for a key the engine does not name, which OnKey
// then drops.
KeyCode FromSdl(SDL_Keycode sym) {
  // Letters, digits and function keys are mapped by offset, which needs both SDL's symbols and
  // ENGINE_KEY_LIST to keep each run unbroken and in order. SDLK_c is SDLK_a + 2, so it gives
  // KeyCode::A + 2, which is C. Inserting a key inside one of these runs in the list would shift
  // the ones after it.
  if (sym >= SDLK_a && sym <= SDLK_z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
  if (sym >= SDLK_0 && sym <= SDLK_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
  if (sym >= SDLK_F1 && sym <= SDLK_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sym - SDLK_F1));
  switch (sym) {
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN: case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;  // a phone's back button
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_INSERT: return KeyCode::Insert;
    case SDLK_HOME: return KeyCode::Home;
    case SDLK_END: return KeyCode::End;
    case SDLK_PAGEUP: return KeyCode::PageUp;
    case SDLK_PAGEDOWN: return KeyCode::PageDown;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    case SDLK_LALT: return KeyCode::LeftAlt;
    case SDLK_RALT: return KeyCode::RightAlt;
    case SDLK_MINUS: return KeyCode::Minus;
    case SDLK_EQUALS: return KeyCode::Equals;
    case SDLK_COMMA: return KeyCode::Comma;
    case SDLK_PERIOD: return KeyCode::Period;
    case SDLK_SLASH: return KeyCode::Slash;
    default: return KeyCode::None;
  }
}

// SDL numbers the middle button before the right one; the engine has right as 1 and middle as 2.
// Extra buttons give -1 and are ignored by the caller.
int FromSdlButton(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
  }
}

float StickValue(Sint16 raw) {
  // The raw range is lopsided: -32768 / 32767 falls just below -1, hence the clamp.
  float v = std::clamp(static_cast<float>(raw) / 32767.0f, -1.0f, 1.0f);
  if (std::abs(v) < kStickDeadZone) return 0.0f;
  // Rescales what lies beyond the dead zone so that output starts at 0 at its edge and still
  // reaches 1, without a jump. A raw 16384 is about 0.5, giving (0.5 - 0.2) / 0.8 = 0.375;
  // copysign puts the direction back.
  return std::copysign((std::abs(v) - kStickDeadZone) / (1.0f - kStickDeadZone), v);
}

InputEvent Event(Type type) {
  InputEvent e;
  e.type = type;
  e.source = kSourceDevice;
  return e;
}

// Window points to drawable pixels with the origin at the bottom-left.
struct WindowMetrics {
  float scaleX = 1.0f, scaleY = 1.0f;
  float height = 0.0f;  // in pixels
  float widthPoints = 0.0f, heightPoints = 0.0f;
};

WindowMetrics Metrics(Uint32 windowId) {
  WindowMetrics m;
  SDL_Window* window = SDL_GetWindowFromID(windowId);
  // An event's window id may match no window, so the window under the mouse and then the one with
  // the keyboard are tried. With none of them, the default metrics are returned.
  if (!window) window = SDL_GetMouseFocus();
  if (!window) window = SDL_GetKeyboardFocus();
  if (!window) return m;
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  // Without a usable drawable size, points and pixels are taken to be the same, which makes both
  // scales 1.
  if (pw <= 0 || ph <= 0) pw = w, ph = h;
  m.widthPoints = static_cast<float>(w);
  m.heightPoints = static_cast<float>(h);
  if (w > 0) m.scaleX = static_cast<float>(pw) / static_cast<float>(w);
  if (h > 0) m.scaleY = static_cast<float>(ph) / static_cast<float>(h);
  m.height = static_cast<float>(ph);
  return m;
}

// SDL measures y down from the top, so it is scaled and then subtracted from the pixel height. In
// an 800x600 window with a 1600x1200 drawable, point (100, 50) becomes (200, 1200 - 100) = (200,
// 1100).
Vector2 FromPoints(Uint32 windowId, int x, int y) {
  WindowMetrics m = Metrics(windowId);
  return {static_cast<float>(x) * m.scaleX, m.height - static_cast<float>(y) * m.scaleY};
}

}  // namespace

// Holds the SDL state kept between polls: the open controllers, which it owns and closes, and
// whether the window is minimised.
struct InputDevices::Native {
  std::vector<SDL_GameController*> controllers;
  bool initialisedControllers = false;
  bool minimised = false;

  Native() {
    // A failure here costs only the controllers; keyboard, mouse and touch events are still
    // polled.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      Log::Warning(Str("Input: game controllers unavailable: ", SDL_GetError()));
      return;
    }
    initialisedControllers = true;
    // The extra mappings are loaded in the constructor, before the first Poll can call Open,
    // because SDL_IsGameController accepts only devices that have a mapping.
    std::filesystem::path db = DataFolder::Get() / "gamecontrollerdb.txt";
    std::error_code error;
    // The error_code overload keeps a file system error from throwing; it then counts as no file.
    if (!std::filesystem::exists(db, error)) return;
    int added = SDL_GameControllerAddMappingsFromFile(db.string().c_str());
    if (added < 0)
      Log::Warning(Str("Input: cannot read controller mappings from ", db.string(), ": ", SDL_GetError(),
                       "; SDL's built-in mappings are used"));
    else
      Log::Info(Str("Input: ", added, " controller mappings read from ", db.string()));
  }

  ~Native() {
    // Controllers are closed while their subsystem is still running. SDL counts subsystem starts,
    // so the quit must be skipped when the start failed.
    for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
    if (initialisedControllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }

  void Deliver(const InputEvent& e) const { InputApply(e); }

  void OnWindowEvent(const SDL_WindowEvent& w) {
    InputEvent e;
    switch (w.event) {
      case SDL_WINDOWEVENT_FOCUS_GAINED:
      case SDL_WINDOWEVENT_FOCUS_LOST:
        e = Event(Type::Focus);
        e.flag = w.event == SDL_WINDOWEVENT_FOCUS_GAINED;
        InputApply(e);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        minimised = true;
        e = Event(Type::Pause);
        e.flag = true;
        InputApply(e);
        break;
      case SDL_WINDOWEVENT_RESTORED:
      case SDL_WINDOWEVENT_SHOWN:
      case SDL_WINDOWEVENT_MAXIMIZED:
        // SDL also sends these events for a window that was never minimised, such as when it is
        // first shown or maximised. The flag lets through one resume for each minimise and no
        // resume without a pause.
        if (!minimised) break;
        minimised = false;
        e = Event(Type::Pause);
        e.flag = false;
        InputApply(e);
        break;
      default:
        break;
    }
  }

  void OnKey(const SDL_KeyboardEvent& key) const {
    // A held key makes SDL repeat the key-down; only the first press counts. Typed text arrives
    // separately as SDL_TEXTINPUT, so repeated characters still come through.
    if (key.repeat != 0) return;
    InputEvent e = Event(key.type == SDL_KEYDOWN ? Type::KeyDown : Type::KeyUp);
    e.key = FromSdl(key.keysym.sym);
    if (e.key != KeyCode::None) Deliver(e);
  }

  void OnMouseButton(const SDL_MouseButtonEvent& b) const {
    int button = FromSdlButton(b.button);
    if (button < 0) return;
    // Position first, so a finger made from the mouse lands where the click is.
    InputEvent move = Event(Type::MouseMove);
    move.position = FromPoints(b.windowID, b.x, b.y);
    // Marks a mouse event that SDL made up from a finger, so it can be told from a real mouse. The
    // button event below carries the same mark.
    move.flag = b.which == SDL_TOUCH_MOUSEID;
    Deliver(move);
    InputEvent e = Event(b.type == SDL_MOUSEBUTTONDOWN ? Type::MouseDown : Type::MouseUp);
    e.button = button;
    e.flag = move.flag;
    Deliver(e);
  }

  void OnWheel(const SDL_MouseWheelEvent& w) const {
    // Wheel events made up from touch are dropped here, while mouse moves and buttons of that kind
    // are passed on with their flag set.
    if (w.which == SDL_TOUCH_MOUSEID) return;
    InputEvent e = Event(Type::MouseWheel);
    // With a flipped ("natural") scroll direction SDL reports the opposite signs; multiplying by
    // -1 brings both settings to the same meaning.
    float sign = w.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    e.position = Vector2(w.preciseX, w.preciseY) * sign;
    Deliver(e);
  }

  void OnFinger(const SDL_TouchFingerEvent& f) const {
    WindowMetrics m = Metrics(f.windowID);
    // A finger-up starts out as TouchMoved too, so its last position is delivered before the
    // TouchEnded sent below.
    InputEvent e = Event(f.type == SDL_FINGERDOWN ? Type::TouchBegan : Type::TouchMoved);
    // Finger ids are unique per touch device only.
    e.touchKey = static_cast<int64_t>(f.fingerId) * 31 + static_cast<int64_t>(f.touchId);
    // Finger coordinates are fractions of the window from the top left, not points. With a pixel
    // height of 1200, f.y = 0.25 gives (1 - 0.25) * 1200 = 900 from the bottom.
    e.position = Vector2(f.x * m.widthPoints * m.scaleX, (1.0f - f.y) * m.height);
    Deliver(e);
    if (f.type == SDL_FINGERUP) {
      e.type = Type::TouchEnded;
      Deliver(e);
    }
  }

  void OnControllerButton(const SDL_ControllerButtonEvent& b) const {
    if (b.button != SDL_CONTROLLER_BUTTON_A) return;
    InputEvent e = Event(b.type == SDL_CONTROLLERBUTTONDOWN ? Type::KeyDown : Type::KeyUp);
    // Replaces the device source set by Event, so this Space press stays distinct from one on the
    // keyboard.
    e.source = kSourceController;
    e.key = KeyCode::Space;
    Deliver(e);
  }

  // Takes a device index, which is what SDL puts in an added event. Indexes shift as devices come
  // and go, so the lasting instance id is used to spot a controller that is already open and keep
  // it from being listed twice.
  void Open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex)) return;
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    for (SDL_GameController* c : controllers)
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id) return;
    SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
    if (!c) {
      Log::Warning(Str("Input: cannot open game controller ", deviceIndex, ": ", SDL_GetError()));
      return;
    }
    controllers.push_back(c);
    const char* name = SDL_GameControllerName(c);
    Log::Info(Str("Input: game controller connected: ", name ? name : "(unnamed)"));
  }

  // Takes an instance id, not a device index, as removed events carry. An id that was never opened
  // matches nothing and is ignored.
  void Close(SDL_JoystickID id) {
    for (auto it = controllers.begin(); it != controllers.end(); ++it) {
      if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != id) continue;
      SDL_GameControllerClose(*it);
      controllers.erase(it);
      Log::Info("Input: game controller disconnected");
      // erase has invalidated the iterator, so the loop must not continue.
      return;
    }
  }

  // The stick pushed furthest among all controllers; y up.
  Vector2 Stick() const {
    Vector2 best;
    for (SDL_GameController* c : controllers) {
      // SDL's stick y grows downwards, so it is negated. The dead zone applies to each axis on its
      // own, which lets a nearly straight push become exactly straight.
      Vector2 v(StickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTX)),
                -StickValue(SDL_GameControllerGetAxis(c, SDL_CONTROLLER_AXIS_LEFTY)));
      if (v.sqrMagnitude() > best.sqrMagnitude()) best = v;
    }
    return best;
  }
};

// The renderer starts SDL's video together with the window, so the video subsystem running stands
// for the window being up.
bool InputDevices::WindowOpen() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

InputDevices::InputDevices() : native(std::make_unique<Native>()) {}
// Defined here because unique_ptr needs the complete Native type to delete it.
InputDevices::~InputDevices() = default;

void InputDevices::Poll(Engine& engine) {
  Native& n = *native;
  SDL_Event ev;
  while (SDL_PollEvent(&ev) != 0) {
    switch (ev.type) {
      case SDL_QUIT:
        engine.RequestQuit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERFOREGROUND: {
        InputEvent e = Event(Type::Pause);
        e.flag = ev.type == SDL_APP_WILLENTERBACKGROUND;
        InputApply(e);
        break;
      }
      case SDL_WINDOWEVENT:
        n.OnWindowEvent(ev.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        n.OnKey(ev.key);
        break;
      case SDL_TEXTINPUT: {
        InputEvent e = Event(Type::Text);
        e.text = ev.text.text;
        n.Deliver(e);
        break;
      }
      case SDL_MOUSEMOTION: {
        InputEvent e = Event(Type::MouseMove);
        e.position = FromPoints(ev.motion.windowID, ev.motion.x, ev.motion.y);
        e.flag = ev.motion.which == SDL_TOUCH_MOUSEID;
        n.Deliver(e);
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        n.OnMouseButton(ev.button);
        break;
      case SDL_MOUSEWHEEL:
        n.OnWheel(ev.wheel);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP:
        n.OnFinger(ev.tfinger);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        n.Open(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        n.Close(ev.cdevice.which);
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
        n.OnControllerButton(ev.cbutton);
        break;
      default:
        break;
    }
  }
  // Set after the queue is drained, so a controller opened or closed in the loop already counts
  // for this frame's stick.
  SetDeviceTouchSupported(SDL_GetNumTouchDevices() > 0);
  SetControllerStick(n.Stick());
}

bool InputDevices::Rumble(float lowFrequency, float highFrequency, int milliseconds) {
  if (native->controllers.empty()) return false;
  // Clamping first keeps the conversion within Uint16: 0.5 becomes 32767 and 2.0 becomes 65535.
  auto strength = [](float v) { return static_cast<Uint16>(std::clamp(v, 0.0f, 1.0f) * 65535.0f); };
  bool any = false;
  for (SDL_GameController* c : native->controllers)
    any |= SDL_GameControllerRumble(c, strength(lowFrequency), strength(highFrequency),
                                    static_cast<Uint32>(std::max(milliseconds, 0))) == 0;
  return any;
}

int InputDevices::ControllerCount() const { return static_cast<int>(native->controllers.size()); }

}  // namespace engine::detail
