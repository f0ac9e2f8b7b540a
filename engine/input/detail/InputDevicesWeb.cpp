/*
 * Collects the page's HTML5 events and feeds them to InputApply. The browser calls Native's static
 * callbacks between frames; most of them only append to Native::queue, and Poll applies the queue
 * in arrival order on the next frame. Visibility changes are the exception and are applied inside
 * the callback. The browser holds a raw pointer to Native, so Listen in the constructor must be
 * matched by Silence in the destructor.
 */
#include "engine/input/detail/InputDevices.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/InputEvent.h"
#include "engine/storage/Persistence.h"

namespace engine::detail {

using Type = InputEvent::Type;

namespace {

constexpr const char* kCanvas = "#canvas";

// Maps the browser's KeyboardEvent.code to a KeyCode, or None if the engine does not name it.
// Letters and digits are found by offset, so "KeyC" is KeyCode::A + 2; this needs those runs to
// stay in order in ENGINE_KEY_LIST.
KeyCode FromCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (code[3] - 'A'));
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (code[5] - '0'));
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F' && code[1] >= '1' && code[1] <= '9') {
    // "F5" gives 5 and "F12" gives 1 * 10 + 2 = 12. "F13" parses to 13, fails the range check,
    // finds no match in the table and ends as None.
    int n = code.size() == 2 ? code[1] - '0' : (code[1] - '0') * 10 + (code[2] - '0');
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (n - 1));
  }
  static const std::pair<std::string_view, KeyCode> kNamed[] = {
      {"Space", KeyCode::Space},         {"Enter", KeyCode::Return},          {"NumpadEnter", KeyCode::Return},
      {"Escape", KeyCode::Escape},       {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
      {"Delete", KeyCode::Delete},       {"Insert", KeyCode::Insert},         {"Home", KeyCode::Home},
      {"End", KeyCode::End},             {"PageUp", KeyCode::PageUp},         {"PageDown", KeyCode::PageDown},
      {"ArrowUp", KeyCode::UpArrow},     {"ArrowDown", KeyCode::DownArrow},   {"ArrowLeft", KeyCode::LeftArrow},
      {"ArrowRight", KeyCode::RightArrow}, {"ShiftLeft", KeyCode::LeftShift}, {"ShiftRight", KeyCode::RightShift},
      {"ControlLeft", KeyCode::LeftControl}, {"ControlRight", KeyCode::RightControl},
      {"AltLeft", KeyCode::LeftAlt},     {"AltRight", KeyCode::RightAlt},     {"Minus", KeyCode::Minus},
      {"Equal", KeyCode::Equals},        {"Comma", KeyCode::Comma},           {"Period", KeyCode::Period},
      {"Slash", KeyCode::Slash},
  };
  for (const auto& [name, key] : kNamed)
    if (code == name) return key;
  return KeyCode::None;
}

// One printable character (UTF-8), as typed into a text field.
bool IsTypedCharacter(const char* key) {
  // The browser's key value is either the typed character or a name such as "Enter". The first
  // byte tells how long a single UTF-8 character would be: "a" expects 1 byte and has 1, "é"
  // starts with 0xC3, expects 2 and has 2, while "Enter" expects 1 but has 5 and is refused. A
  // stray continuation byte expects 0, which never matches.
  size_t length = std::strlen(key);
  if (length == 0) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  size_t expected = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  return expected == length && lead >= 0x20 && lead != 0x7f;
}

InputEvent Event(Type type) {
  InputEvent e;
  e.type = type;
  e.source = kSourceDevice;
  return e;
}

// CSS pixels relative to the canvas, to drawable pixels with the origin at the bottom-left.
Vector2 FromCanvas(long x, long y) {
  double cssWidth = 0, cssHeight = 0;
  int width = 0, height = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  emscripten_get_canvas_element_size(kCanvas, &width, &height);
  // The canvas may be drawn at another resolution than it is laid out. At 800x600 CSS pixels and
  // 1600x1200 drawable, (100, 50) becomes (200, 1200 - 100) = (200, 1100). A zero CSS size falls
  // back to a scale of 1 and avoids dividing by zero.
  const double sx = cssWidth > 0 ? width / cssWidth : 1.0;
  const double sy = cssHeight > 0 ? height / cssHeight : 1.0;
  return {static_cast<float>(x * sx), static_cast<float>(height - y * sy)};
}

}  // namespace

// Holds the queue between the browser's callbacks and Poll. Its address is the user data of the
// callbacks, so it must not move or be destroyed while they are registered.
struct InputDevices::Native {
  // What the page reported since the last frame.
  std::vector<InputEvent> queue;

  void Push(const InputEvent& e) { queue.push_back(e); }

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* t, void* self) {
    auto* n = static_cast<Native*>(self);
    Type kind = type == EMSCRIPTEN_EVENT_TOUCHSTART ? Type::TouchBegan
                : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? Type::TouchMoved
                : type == EMSCRIPTEN_EVENT_TOUCHEND  ? Type::TouchEnded
                                                     : Type::TouchCanceled;
    for (int i = 0; i < t->numTouches; ++i) {
      const EmscriptenTouchPoint& p = t->touches[i];
      // The event lists fingers that did nothing as well; without this check, lifting one finger
      // would end the others too.
      if (!p.isChanged) continue;
      InputEvent e = Event(kind);
      e.touchKey = p.identifier;
      e.position = FromCanvas(p.targetX, p.targetY);
      if (kind == Type::TouchEnded || kind == Type::TouchCanceled) {
        // The finger's last place first, as the desktop's finger-up does.
        InputEvent move = e;
        move.type = Type::TouchMoved;
        n->Push(move);
      }
      n->Push(e);
    }
    return EM_TRUE;  // no mouse events made up from the touch, no page scroll or zoom
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* m, void* self) {
    auto* n = static_cast<Native*>(self);
    InputEvent move = Event(Type::MouseMove);
    move.position = FromCanvas(m->targetX, m->targetY);
    // The position goes in before the button, so a click is applied where it happened.
    n->Push(move);
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_TRUE;
    // The browser numbers the middle button 1 and the right one 2; the engine has them the other
    // way round. For other buttons the move stays queued, but the browser keeps its own action.
    int button = m->button == 0 ? 0 : m->button == 2 ? 1 : m->button == 1 ? 2 : -1;
    if (button < 0) return EM_FALSE;
    InputEvent e = Event(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? Type::MouseDown : Type::MouseUp);
    e.button = button;
    n->Push(e);
    return EM_TRUE;
  }

  static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* w, void* self) {
    // Notches, up positive as on the desktop: pixel deltas come 100 to a notch, line deltas 3.
    const double unit = w->deltaMode == DOM_DELTA_PIXEL ? 100.0 : w->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    InputEvent e = Event(Type::MouseWheel);
    // The browser counts scrolling down as positive, hence the minus signs. A deltaY of -100 in
    // pixels gives 1 notch up; 3 in lines gives 1 notch down. Page deltas count one notch per
    // page.
    e.position = Vector2(static_cast<float>(-w->deltaX / unit), static_cast<float>(-w->deltaY / unit));
    static_cast<Native*>(self)->Push(e);
    return EM_TRUE;
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* k, void* self) {
    auto* n = static_cast<Native*>(self);
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    const KeyCode key = FromCode(k->code);
    bool handled = false;
    // One key press can queue two events, a KeyDown for the key and a Text for the character.
    // Repeats of a held key are left out here but still produce text below, as in a text field.
    if (key != KeyCode::None && !k->repeat) {
      InputEvent e = Event(down ? Type::KeyDown : Type::KeyUp);
      e.key = key;
      n->Push(e);
      handled = true;
    }
    // Ctrl and Meta combinations are shortcuts, so they type nothing, though their KeyDown has
    // been queued above.
    if (down && !k->ctrlKey && !k->metaKey && IsTypedCharacter(k->key)) {
      InputEvent e = Event(Type::Text);
      e.text = k->key;
      n->Push(e);
      handled = true;
    }
    // The browser keeps its own keys (reload, developer tools); the game's do not scroll the page.
    const bool browserKey = key >= KeyCode::F1 && key <= KeyCode::F12 && key != KeyCode::F12;
    // Returning true stops the browser's default action. With Ctrl or Meta held it returns false,
    // so the game sees the key and the browser's shortcut works as well.
    return handled && !browserKey && !k->ctrlKey && !k->metaKey;
  }

  // A hidden page pauses the game at once (no animation frames come while hidden), and what
  // the pause wrote goes to lasting storage before the tab may be closed.
  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* v, void*) {
    InputEvent focus = Event(Type::Focus);
    focus.flag = !v->hidden;
    InputEvent pause = Event(Type::Pause);
    pause.flag = v->hidden != 0;
    // Applied directly instead of queued, because Poll would not run until the page is visible
    // again. Hiding sends focus loss and then pause, showing undoes them in reverse order, and
    // Flush comes last so that it includes what the pause handlers wrote.
    if (v->hidden) {
      InputApply(focus);
      InputApply(pause);
      Persistence::Flush();
    } else {
      InputApply(pause);
      InputApply(focus);
    }
    return EM_FALSE;
  }

  static EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void* self) {
    InputEvent e = Event(Type::Focus);
    e.flag = type == EMSCRIPTEN_EVENT_FOCUS;
    static_cast<Native*>(self)->Push(e);
    return EM_FALSE;
  }

  void Listen() {
    emscripten_set_touchstart_callback(kCanvas, this, EM_FALSE, &OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_FALSE, &OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_FALSE, &OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_FALSE, &OnTouch);
    emscripten_set_mousedown_callback(kCanvas, this, EM_FALSE, &OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_FALSE, &OnMouse);
    emscripten_set_mouseup_callback(kCanvas, this, EM_FALSE, &OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, EM_FALSE, &OnWheel);
    // Keys are listened for on the window because a canvas gets key events only while it has the
    // keyboard focus.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnKey);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, &OnFocus);
  }

  // Passing a null callback removes the handler. Each registration in Listen needs its counterpart
  // here, or the browser would call into a destroyed Native.
  void Silence() {
    emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchmove_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mousemove_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_wheel_callback(kCanvas, nullptr, EM_FALSE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, nullptr);
  }
};

// The WebGL context is the sign that the canvas is ready; until one is current, this returns
// false.
bool InputDevices::WindowOpen() { return emscripten_webgl_get_current_context() != 0; }

InputDevices::InputDevices() : native(std::make_unique<Native>()) { native->Listen(); }
// Silence runs in the destructor body, before the native member is destroyed.
InputDevices::~InputDevices() { native->Silence(); }

void InputDevices::Poll(Engine&) {
  std::vector<InputEvent> events;
  // Swapping empties the queue before anything is applied. An event pushed while these are being
  // handled waits for the next Poll and cannot disturb the loop.
  events.swap(native->queue);
  for (const InputEvent& e : events) InputApply(e);
  SetDeviceTouchSupported(EM_ASM_INT({ return ("ontouchstart" in window) || navigator.maxTouchPoints > 0; }) != 0);
  // No controller is read here, so the stick is reported as centred each frame.
  SetControllerStick(Vector2::zero());
}

// The page reads no game controllers yet.
bool InputDevices::Rumble(float, float, int) { return false; }
int InputDevices::ControllerCount() const { return 0; }

}  // namespace engine::detail
