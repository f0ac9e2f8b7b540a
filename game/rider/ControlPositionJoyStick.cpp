#include "game/rider/ControlPositionJoyStick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"

namespace game {

using engine::Vector2;

ENGINE_REGISTER_COMPONENT(ControlPositionJoyStick)

void ControlPositionJoyStick::Awake() {
  JoyStickParent.Reset(GetComponent<engine::RectTransform>());
  SetMainJoyStick(_mJoyStick.get());
}

void ControlPositionJoyStick::SetMainJoyStick(engine::Joystick* joystick) {
  if (engine::Joystick* old = _mJoyStick.get()) {
    old->onPointerUp.RemoveAll(this);
    old->onPointerDown.RemoveAll(this);
    old->onDrag.RemoveAll(this);
  }
  _mJoyStick.Reset(joystick);
  _mCamera.Reset(engine::Camera::main());
  eventSystem.Reset(engine::EventSystem::current());
  _mCanvas.Reset(GetComponentInParent<engine::Canvas>(true));
  _mCanvasRect.Reset(nullptr);
  if (engine::Canvas* canvas = _mCanvas.get()) {
    engine::Transform* above = canvas->transform()->parent();
    engine::RectTransform* aboveRect = above ? above->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    _mCanvasRect.Reset(aboveRect ? aboveRect : canvas->rectTransform());
  }
  if (!joystick) {
    JoyStickRect.Reset(nullptr);
    return;  // a wrapper without a stick still raises the keyboard's vector
  }
  JoyStickRect.Reset(joystick->gameObject()->GetComponent<engine::RectTransform>());
  joystick->onPointerUp.Add(this, [this] { OnPointerUpCallback(); });
  joystick->onPointerDown.Add(this, [this] { OnPointerDownCallback(); });
  joystick->onDrag.Add(this, [this] { OnDragCallback(); });
  Init();
  joystick->SetUp();
  if (!disableWhenNotUse) ShowStick(true);
}

Vector2 ControlPositionJoyStick::GetAnchorPos(engine::RectTransform* parent, Vector2 screenPos) const {
  if (!parent) return Vector2::zero();
  Vector2 local;
  // The rectangle converts through its canvas's camera (none for an overlay canvas).
  if (!parent->ScreenPointToLocal(screenPos, local)) return Vector2::zero();
  return local;
}

void ControlPositionJoyStick::OnEnable() {
  if (subscribed) return;
  subscribed = true;
  // The frame update, run early: as soon as the event system has handled the frame's pointers.
  engine::EventSystem::OnProcessed.Add(this, [this] {
    if (isActiveAndEnabled()) Update();
  });
}

void ControlPositionJoyStick::Update() {
  const int64_t frame = engine::Time::frameCount();
  if (frame == raisedFrame) return;
  raisedFrame = frame;
  float h = engine::Input::GetAxisRaw("Horizontal");
  float v = engine::Input::GetAxisRaw("Vertical");
  float length = Vector2(h, v).magnitude();
  if (length > 1e-5f) {
    // Diagonal keys are no faster than straight ones.
    h /= length;
    v /= length;
  } else {
    h = 0;
    v = 0;
  }
  if (h * h + v * v < 0.1f) {
    if (engine::Joystick* stick = _mJoyStick.get()) {
      // The stick snaps each axis itself when its flags ask for it.
      h = stick->Horizontal();
      v = stick->Vertical();
    }
  }
  lastInput = Vector2(h, v);
  OnChangeMoveInput.Invoke(lastInput);
}

void ControlPositionJoyStick::OnPointerDown(engine::PointerEventData& e) {
  OnStartTouch.Invoke();
  engine::Joystick* stick = _mJoyStick.get();
  if (!stick) return;
  if (engine::RectTransform* stickRect = JoyStickRect.get()) {
    // The press point relative to the stick's anchor inside this rectangle.
    Vector2 local = GetAnchorPos(JoyStickParent.get(), e.position);
    if (engine::RectTransform* parent = JoyStickParent.get()) {
      engine::Rect r = parent->rect();
      Vector2 anchor(r.xMin() + r.width * stickRect->anchorMin().x, r.yMin() + r.height * stickRect->anchorMin().y);
      local = local - anchor;
    }
    stickRect->SetAnchoredPosition(local);
  }
  stick->OnPointerDown(e);
  ShowStick(true);
}

void ControlPositionJoyStick::OnDrag(engine::PointerEventData& e) {
  if (engine::Joystick* stick = _mJoyStick.get()) stick->OnDrag(e);
}

void ControlPositionJoyStick::OnPointerUp(engine::PointerEventData& e) {
  if (engine::Joystick* stick = _mJoyStick.get()) stick->OnPointerUp(e);
  ShowStick(!disableWhenNotUse);
}

void ControlPositionJoyStick::ReleaseStick() {
  engine::PointerEventData e(eventSystem.get() ? eventSystem.get() : engine::EventSystem::current());
  OnPointerUp(e);
}

void ControlPositionJoyStick::OnDisable() {
  if (engine::Joystick* stick = _mJoyStick.get()) {
    engine::PointerEventData e(eventSystem.get());
    stick->OnPointerUp(e);
  }
  ShowStick(!disableWhenNotUse);
}

// A stick held while the app loses focus or pauses would keep steering when it returns.
void ControlPositionJoyStick::OnApplicationFocus(bool) { ReleaseStick(); }
void ControlPositionJoyStick::OnApplicationPause(bool) { ReleaseStick(); }

void ControlPositionJoyStick::ShowStick(bool visible) {
  engine::Joystick* stick = _mJoyStick.get();
  if (!stick || stick->gameObject() == gameObject()) return;  // never hide the touch area itself
  stick->gameObject()->SetActive(visible);
}

}  // namespace game
