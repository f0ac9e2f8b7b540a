/*
 * Keeps one shared record of keys, mouse, touches and axes, which the frame steps write and the
 * static queries read. A frame first clears the one-frame flags and drops finished touches, then
 * applies events one by one, and lastly eases the axes and rebuilds the touch list, so the steps
 * must run in that order. Simulate calls change none of this at once: they queue events that later
 * go through the same apply step as device events.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputEvent.h"
#include "engine/storage/DataFolder.h"

namespace engine {

using detail::InputEvent;
using Type = detail::InputEvent::Type;

namespace {

constexpr int kKeyCount = static_cast<int>(KeyCode::Count);
constexpr int kButtons = 3;
constexpr int64_t kMouseTouchKey = INT64_MIN;  // the mouse's finger, apart from every real one
constexpr float kAxisSensitivity = 3.0f;        // units per second for GetAxis easing

// One finger from landing to removal. Source and key together tell which finger an event means;
// fingerId is the number games see. The slot outlives the lift so that its last phase can be
// listed.
struct TouchSlot {
  uint8_t source = 0;
  int64_t key = 0;
  int fingerId = 0;
  Vector2 position;
  Vector2 framePosition;  // at the start of this frame
  bool began = false;     // in this frame
  bool ended = false;     // in this frame: listed once, then dropped
  bool canceled = false;
  bool endPending = false;  // lifted in the frame it began: ends next frame
  bool cancelPending = false;
};

struct State {
  // One bit per source, so a key pressed by the device (1) and by simulation (4) holds 5 and stays
  // held at 4 once the device lets go.
  std::array<uint8_t, kKeyCount> held{};
  std::array<bool, kKeyCount> down{};
  std::array<bool, kKeyCount> up{};
  std::array<bool, kButtons> mouseHeld{};
  std::array<bool, kButtons> mouseDown{};
  std::array<bool, kButtons> mouseUp{};
  Vector2 mousePosition;
  Vector2 wheel;
  std::string text;
  const void* keyboardHolder = nullptr;
  bool keyboardReleasedThisFrame = false;

  std::array<float, 2> axisSmooth{};
  std::array<std::optional<float>, 2> axisOverride{};
  Vector2 stick;

  std::vector<TouchSlot> slots;
  std::vector<Touch> touches;

  bool deviceTouch = false;
  std::optional<bool> touchOverride;
  bool simulateMouse = true;
  bool focused = true;
  bool paused = false;

  std::function<void(const std::string&)> screenshotHandler;
  std::vector<InputEvent> simulated;
  std::set<std::string, std::less<>> warned;
};

State& S() {
  static State state;
  return state;
}

bool ValidKey(KeyCode key) { return key > KeyCode::None && key < KeyCode::Count; }
size_t Index(KeyCode key) { return static_cast<size_t>(key); }

void WarnOnce(const std::string& message) {
  if (S().warned.insert(message).second) Log::Warning(message);
}

KeyCode NamedKey(std::string_view name) {
  KeyCode key = KeyCodeFromName(name);
  if (key == KeyCode::None)
    WarnOnce(Str("Input: unknown key name \"", name, "\"; names are lower case, e.g. \"space\", \"a\", \"left shift\""));
  return key;
}

int NamedAxis(std::string_view name) {
  int axis = detail::AxisIndex(name);
  if (axis < 0) WarnOnce(Str("Input: unknown axis \"", name, "\"; the axes are \"Horizontal\" and \"Vertical\""));
  return axis;
}

bool MouseIsFinger() {
  State& s = S();
  return s.simulateMouse && !s.touchOverride.value_or(s.deviceTouch);
}

// Skips touches that are ending or about to end, so a finger that lands again in the same frame
// gets a fresh slot instead of reviving the old one.
TouchSlot* FindLive(uint8_t source, int64_t key) {
  for (TouchSlot& t : S().slots)
    if (t.source == source && t.key == key && !t.ended && !t.canceled && !t.endPending) return &t;
  return nullptr;
}

// With fingers 0 and 1 listed and 0 lifting this frame, a newcomer gets number 2; one frame later
// it would get 0.
void BeginTouch(uint8_t source, int64_t key, Vector2 position) {
  State& s = S();
  if (TouchSlot* live = FindLive(source, key)) {
    live->position = position;  // a repeated "down" for a finger already down: treat as a move
    return;
  }
  // Lowest number no listed touch uses, as phones do; a touch ending this frame keeps its
  // number until it leaves the list so two touches never share one in a frame.
  int id = 0;
  while (std::any_of(s.slots.begin(), s.slots.end(), [&](const TouchSlot& t) { return t.fingerId == id; })) ++id;
  TouchSlot slot;
  slot.source = source;
  slot.key = key;
  slot.fingerId = id;
  slot.position = slot.framePosition = position;
  slot.began = true;
  s.slots.push_back(slot);
}

void MoveTouch(uint8_t source, int64_t key, Vector2 position) {
  if (TouchSlot* live = FindLive(source, key)) live->position = position;
}

// A touch that began this frame is only marked pending, since its slot can show one phase per
// frame. InputNewFrame turns the mark into ended or canceled, and the slot goes one frame after
// that. A key with no live touch is ignored.
void EndTouch(uint8_t source, int64_t key, bool cancel) {
  TouchSlot* live = FindLive(source, key);
  if (!live) return;
  if (live->began) {
    live->endPending = true;
    live->cancelPending = cancel;
  } else if (cancel) {
    live->canceled = true;
  } else {
    live->ended = true;
  }
}

// Lets go of held keys and buttons whichever source pressed them, recording a release for each.
// Touches are canceled, not ended. Axis overrides and the stick keep their values.
void ReleaseAll() {
  State& s = S();
  for (size_t i = 0; i < s.held.size(); ++i) {
    if (s.held[i] != 0) s.up[i] = true;
    s.held[i] = 0;
  }
  for (int b = 0; b < kButtons; ++b) {
    if (s.mouseHeld[b]) s.mouseUp[b] = true;
    s.mouseHeld[b] = false;
  }
  for (TouchSlot& t : s.slots)
    if (!t.ended && !t.canceled && !t.endPending) EndTouch(t.source, t.key, true);
}

bool KeysHeldBack() { return S().keyboardHolder || S().keyboardReleasedThisFrame; }

// Works from the held keys regardless of capture; the axis queries apply that. D with the left
// arrow gives 1 - 1 = 0, while D with the right arrow still gives 1.
float KeysAxis(int axis) {
  const State& s = S();
  auto held = [&](KeyCode k) { return s.held[Index(k)] != 0; };
  bool plus = axis == 0 ? held(KeyCode::RightArrow) || held(KeyCode::D) : held(KeyCode::UpArrow) || held(KeyCode::W);
  bool minus = axis == 0 ? held(KeyCode::LeftArrow) || held(KeyCode::A) : held(KeyCode::DownArrow) || held(KeyCode::S);
  return static_cast<float>(plus) - static_cast<float>(minus);
}

float StickAxis(int axis) { return axis == 0 ? S().stick.x : S().stick.y; }

std::filesystem::path ScreenshotPath() {
  std::filesystem::path folder = DataFolder::Get() / "screenshots";
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    Log::Error(Str("Input: cannot create the screenshots folder ", folder.string(), ": ", error.message(),
                   "; check the data folder's permissions"));
    return {};
  }
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  std::filesystem::path path = folder / Str("screenshot-", stamp, ".png");
  // The stamp has one-second resolution, so a second shot within that second gets "-2" and the
  // next "-3". The error-code form of exists does not throw; a failed check ends the search.
  for (int n = 2; std::filesystem::exists(path, error); ++n) path = folder / Str("screenshot-", stamp, "-", n, ".png");
  return path;
}

}  // namespace

// --- Frame steps -----------------------------------------------------------------------

namespace detail {

int AxisIndex(std::string_view name) {
  if (name == "Horizontal") return 0;
  if (name == "Vertical") return 1;
  return -1;
}

void InputNewFrame() {
  State& s = S();
  s.down.fill(false);
  s.up.fill(false);
  s.mouseDown.fill(false);
  s.mouseUp.fill(false);
  s.wheel = Vector2::zero();
  s.text.clear();
  s.keyboardReleasedThisFrame = false;
  // Erasing comes before pending marks are promoted below; the other way round, a tap's Ended
  // would be dropped before it was listed.
  std::erase_if(s.slots, [](const TouchSlot& t) { return t.ended || t.canceled; });
  for (TouchSlot& t : s.slots) {
    t.began = false;
    t.framePosition = t.position;
    if (t.endPending) {
      t.endPending = false;
      (t.cancelPending ? t.canceled : t.ended) = true;
    }
  }
}

void InputApply(const InputEvent& e) {
  State& s = S();
  switch (e.type) {
    case Type::KeyDown:
      if (!ValidKey(e.key)) return;
      // Only a press from fully released counts as down, so key repeat or a second source adds no
      // new one.
      if (s.held[Index(e.key)] == 0) s.down[Index(e.key)] = true;
      s.held[Index(e.key)] |= e.source;
      return;
    case Type::KeyUp: {
      if (!ValidKey(e.key)) return;
      uint8_t& held = s.held[Index(e.key)];
      bool was = held != 0;
      held = static_cast<uint8_t>(held & ~e.source);
      // Set when the last source lets go. A press and release within one frame leaves both down
      // and up set, though the key no longer reads as held.
      if (was && held == 0) s.up[Index(e.key)] = true;
      return;
    }
    case Type::MouseMove:
      s.mousePosition = e.position;
      if (MouseIsFinger() && !e.flag) MoveTouch(e.source, kMouseTouchKey, e.position);
      return;
    case Type::MouseDown:
      if (e.button < 0 || e.button >= kButtons) return;
      if (!s.mouseHeld[e.button]) s.mouseDown[e.button] = true;
      s.mouseHeld[e.button] = true;
      // The finger lands at the last reported pointer position; the event's own position is not
      // read.
      if (e.button == 0 && MouseIsFinger() && !e.flag) BeginTouch(e.source, kMouseTouchKey, s.mousePosition);
      return;
    case Type::MouseUp:
      if (e.button < 0 || e.button >= kButtons) return;
      if (s.mouseHeld[e.button]) s.mouseUp[e.button] = true;
      s.mouseHeld[e.button] = false;
      // Ends the mouse finger even if the touch screen appeared meanwhile.
      if (e.button == 0 && !e.flag) EndTouch(e.source, kMouseTouchKey, false);
      return;
    case Type::MouseWheel:
      s.wheel += e.position;
      return;
    case Type::TouchBegan:
      BeginTouch(e.source, e.touchKey, e.position);
      return;
    case Type::TouchMoved:
      MoveTouch(e.source, e.touchKey, e.position);
      return;
    case Type::TouchEnded:
    case Type::TouchCanceled:
      EndTouch(e.source, e.touchKey, e.type == Type::TouchCanceled);
      return;
    case Type::AxisSet:
      if (e.axis == 0 || e.axis == 1) s.axisOverride[e.axis] = std::clamp(e.value, -1.0f, 1.0f);
      return;
    case Type::AxisClear:
      if (e.axis == 0 || e.axis == 1) s.axisOverride[e.axis].reset();
      return;
    case Type::Text:
      s.text += e.text;
      return;
    case Type::Focus:
      if (s.focused == e.flag) return;
      s.focused = e.flag;
      // Nothing stays held while another window has the keyboard.
      if (!e.flag) ReleaseAll();
      if (Engine* engine = Engine::Current()) engine->SendApplicationFocus(e.flag);
      return;
    case Type::Pause:
      if (s.paused == e.flag) return;
      s.paused = e.flag;
      if (Engine* engine = Engine::Current()) engine->SendApplicationPause(e.flag);
      return;
  }
}

// Must follow the frame's last event, since it reads the final held keys and touch positions.
// Easing goes on during keyboard capture; GetAxis is what hides the result.
void InputFinishFrame(float unscaledDeltaTime) {
  State& s = S();
  for (int axis = 0; axis < 2; ++axis) {
    float target = KeysAxis(axis);
    float& current = s.axisSmooth[axis];
    // On a reversal at 0.6 with target -1 and a 0.1 s frame, the value drops to 0 and then steps
    // to -0.3 in the same frame.
    if (target != 0.0f && current * target < 0.0f) current = 0.0f;
    float step = kAxisSensitivity * std::max(unscaledDeltaTime, 0.0f);
    // The step is cut off at the target, so it cannot overshoot: with 0.3 steps, 0.9 goes to 1,
    // not 1.2. A negative delta time counts as zero.
    current = current < target ? std::min(current + step, target) : std::max(current - step, target);
  }

  s.touches.clear();
  for (const TouchSlot& t : s.slots) {
    Touch touch;
    touch.fingerId = t.fingerId;
    touch.position = t.position;
    touch.deltaPosition = t.began ? Vector2::zero() : t.position - t.framePosition;
    // Began is tested first so that a tap already marked for ending still shows it. An ending
    // touch that also moved reports the end, with the movement left in deltaPosition.
    if (t.began) touch.phase = TouchPhase::Began;
    else if (t.canceled) touch.phase = TouchPhase::Canceled;
    else if (t.ended) touch.phase = TouchPhase::Ended;
    else if (touch.deltaPosition != Vector2::zero()) touch.phase = TouchPhase::Moved;
    else touch.phase = TouchPhase::Stationary;
    s.touches.push_back(touch);
  }

  // Reads the flag directly rather than through GetKeyDown, so it works while a text field holds
  // the keyboard.
  if (s.down[Index(KeyCode::F12)]) Input::TakeScreenshot();
}

void SetDeviceTouchSupported(bool supported) { S().deviceTouch = supported; }
void SetControllerStick(Vector2 stick) { S().stick = stick; }

void TakeSimulated(std::vector<InputEvent>& out) {
  // The swap hands over the queue and brings in whatever out held, which is then cleared. Events
  // queued while this batch is applied wait for the next call.
  out.swap(S().simulated);
  S().simulated.clear();
}

}  // namespace detail

// --- Queries ---------------------------------------------------------------------------

bool Input::GetKey(KeyCode key) { return !KeysHeldBack() && ValidKey(key) && S().held[Index(key)] != 0; }
bool Input::GetKeyDown(KeyCode key) { return !KeysHeldBack() && ValidKey(key) && S().down[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return !KeysHeldBack() && ValidKey(key) && S().up[Index(key)]; }
bool Input::GetKey(std::string_view name) { return GetKey(NamedKey(name)); }
bool Input::GetKeyDown(std::string_view name) { return GetKeyDown(NamedKey(name)); }
bool Input::GetKeyUp(std::string_view name) { return GetKeyUp(NamedKey(name)); }

bool Input::anyKey() {
  const State& s = S();
  return (!KeysHeldBack() && std::any_of(s.held.begin(), s.held.end(), [](uint8_t h) { return h != 0; })) ||
         std::find(s.mouseHeld.begin(), s.mouseHeld.end(), true) != s.mouseHeld.end();
}

bool Input::anyKeyDown() {
  const State& s = S();
  return (!KeysHeldBack() && std::find(s.down.begin(), s.down.end(), true) != s.down.end()) ||
         std::find(s.mouseDown.begin(), s.mouseDown.end(), true) != s.mouseDown.end();
}

// Returns a reference to the shared buffer, which the next frame clears; copy the text to keep it.
// Capture does not hide it.
const std::string& Input::inputString() { return S().text; }

void Input::CaptureKeyboard(const void* holder) {
  if (holder) S().keyboardHolder = holder;
}

void Input::ReleaseKeyboard(const void* holder) {
  State& s = S();
  if (!holder || s.keyboardHolder != holder) return;
  s.keyboardHolder = nullptr;
  s.keyboardReleasedThisFrame = true;
}

bool Input::keyboardCaptured() { return S().keyboardHolder != nullptr; }
bool Input::GetCapturedKeyDown(KeyCode key) { return ValidKey(key) && S().down[Index(key)]; }

bool Input::GetMouseButton(int button) { return button >= 0 && button < kButtons && S().mouseHeld[button]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < kButtons && S().mouseDown[button]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kButtons && S().mouseUp[button]; }
Vector3 Input::mousePosition() { return {S().mousePosition.x, S().mousePosition.y, 0.0f}; }
Vector2 Input::mouseScrollDelta() { return S().wheel; }

float Input::GetAxisRaw(std::string_view axis) {
  int i = NamedAxis(axis);
  if (i < 0) return 0.0f;
  // An override is tested before capture, so simulated steering works even while a text field has
  // the keyboard.
  if (S().axisOverride[i]) return *S().axisOverride[i];
  float keys = KeysHeldBack() ? 0.0f : KeysAxis(i), stick = StickAxis(i);
  // The larger magnitude wins and a tie goes to the keys: keys 1 with stick -0.4 gives 1, keys 0
  // with stick -0.4 gives -0.4.
  return std::abs(stick) > std::abs(keys) ? stick : keys;
}

float Input::GetAxis(std::string_view axis) {
  int i = NamedAxis(axis);
  if (i < 0) return 0.0f;
  if (S().axisOverride[i]) return *S().axisOverride[i];
  // Compares the stick with the eased value, so just after a press a stick at 0.4 beats keys that
  // have reached 0.3, where GetAxisRaw would answer 1.
  float keys = KeysHeldBack() ? 0.0f : S().axisSmooth[i], stick = StickAxis(i);
  return std::abs(stick) > std::abs(keys) ? stick : keys;
}

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int i) {
  if (i < 0 || i >= touchCount()) {
    Log::Error(Str("Input::GetTouch(", i, "): index out of range, ", touchCount(),
                   " touches this frame; loop up to Input::touchCount()"));
    return Touch{};
  }
  return S().touches[static_cast<size_t>(i)];
}

bool Input::touchSupported() { return S().touchOverride.value_or(S().deviceTouch); }
void Input::SetTouchSupported(bool supported) { S().touchOverride = supported; }
void Input::ClearTouchSupportedOverride() { S().touchOverride.reset(); }
bool Input::simulateMouseWithTouches() { return S().simulateMouse; }
void Input::SetSimulateMouseWithTouches(bool value) { S().simulateMouse = value; }
bool Input::applicationFocused() { return S().focused; }
bool Input::applicationPaused() { return S().paused; }

void Input::SetScreenshotHandler(std::function<void(const std::string& path)> handler) {
  S().screenshotHandler = std::move(handler);
}

// The returned path says where the handler was asked to save; the handler returns nothing, so a
// failed save does not show here.
std::string Input::TakeScreenshot() {
  if (!S().screenshotHandler) {
    Log::Warning("Input: screenshot key pressed but no renderer takes screenshots (headless run?)");
    return {};
  }
  std::filesystem::path path = ScreenshotPath();
  if (path.empty()) return {};
  std::string text = path.string();
  auto handler = S().screenshotHandler;  // the handler may replace itself
  handler(text);
  return text;
}

// --- Simulation ------------------------------------------------------------------------

namespace {
// Stamps the simulated source, so these events hold and release their own key bit, and their touch
// keys cannot clash with a device finger of the same number.
void Queue(InputEvent e) {
  e.source = detail::kSourceSimulated;
  S().simulated.push_back(std::move(e));
}
InputEvent Ev(Type type) {
  InputEvent e;
  e.type = type;
  return e;
}
}  // namespace

void Input::SimulateKeyDown(KeyCode key) {
  InputEvent e = Ev(Type::KeyDown);
  e.key = key;
  Queue(e);
}
void Input::SimulateKeyUp(KeyCode key) {
  InputEvent e = Ev(Type::KeyUp);
  e.key = key;
  Queue(e);
}
void Input::SimulateMouseMove(Vector2 position) {
  InputEvent e = Ev(Type::MouseMove);
  e.position = position;
  Queue(e);
}
// Carries no position, so queue SimulateMouseMove first to press at a given point; the queue keeps
// call order.
void Input::SimulateMouseButton(int button, bool down) {
  InputEvent e = Ev(down ? Type::MouseDown : Type::MouseUp);
  e.button = button;
  Queue(e);
}
void Input::SimulateMouseWheel(Vector2 delta) {
  InputEvent e = Ev(Type::MouseWheel);
  e.position = delta;
  Queue(e);
}
void Input::SimulateTouchBegan(int touchKey, Vector2 position) {
  InputEvent e = Ev(Type::TouchBegan);
  e.touchKey = touchKey;
  e.position = position;
  Queue(e);
}
void Input::SimulateTouchMoved(int touchKey, Vector2 position) {
  InputEvent e = Ev(Type::TouchMoved);
  e.touchKey = touchKey;
  e.position = position;
  Queue(e);
}
void Input::SimulateTouchEnded(int touchKey) {
  InputEvent e = Ev(Type::TouchEnded);
  e.touchKey = touchKey;
  Queue(e);
}
void Input::SimulateTouchCanceled(int touchKey) {
  InputEvent e = Ev(Type::TouchCanceled);
  e.touchKey = touchKey;
  Queue(e);
}
// The name is checked now, so an unknown axis warns here and queues nothing. The value is clamped
// to -1..1 when applied and holds until cleared.
void Input::SimulateAxis(std::string_view axis, float value) {
  int i = NamedAxis(axis);
  if (i < 0) return;
  InputEvent e = Ev(Type::AxisSet);
  e.axis = i;
  e.value = value;
  Queue(e);
}
void Input::ClearSimulatedAxis(std::string_view axis) {
  int i = NamedAxis(axis);
  if (i < 0) return;
  InputEvent e = Ev(Type::AxisClear);
  e.axis = i;
  Queue(e);
}
void Input::SimulateText(std::string text) {
  InputEvent e = Ev(Type::Text);
  e.text = std::move(text);
  Queue(e);
}
void Input::SimulateFocus(bool focused) {
  InputEvent e = Ev(Type::Focus);
  e.flag = focused;
  Queue(e);
}
void Input::SimulatePause(bool paused) {
  InputEvent e = Ev(Type::Pause);
  e.flag = paused;
  Queue(e);
}

void Input::Reset() {
  State& s = S();
  // Taken out first, since assigning a new State would wipe it; the renderer need not register
  // again.
  auto handler = std::move(s.screenshotHandler);
  s = State{};
  s.screenshotHandler = std::move(handler);
}

}  // namespace engine
