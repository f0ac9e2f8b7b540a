// ControlPositionJoyStick: wraps the movement stick. The stick jumps to where the finger
// lands inside this rectangle, and every frame the movement vector (keyboard axes first,
// else the stick) is raised as OnChangeMoveInput, also when it is zero (the rider brakes
// on that call). It is raised once a frame, as soon as the event system has handled the
// frame's pointers, so that a push moves the rider in the physics steps of the same frame;
// without an event system it is raised in the frame update.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/stick/Joystick.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

class ControlPositionJoyStick : public engine::Component,
                                public engine::IPointerDownHandler,
                                public engine::IDragHandler,
                                public engine::IPointerUpHandler {
 public:
  ENGINE_COMPONENT(ControlPositionJoyStick)
  void Reflect(engine::FieldVisitor& v) override {
    v("_mJoyStick", _mJoyStick);
    v("disableWhenNotUse", disableWhenNotUse);
  }

  static inline engine::Event<engine::Vector2> OnChangeMoveInput;
  static inline engine::Event<> OnStartTouch;

  engine::Ref<engine::Joystick> _mJoyStick;
  bool disableWhenNotUse = false;
  engine::Ref<engine::RectTransform> JoyStickParent;
  engine::Ref<engine::RectTransform> JoyStickRect;
  engine::Ref<engine::EventSystem> eventSystem;
  engine::Ref<engine::Canvas> _mCanvas;
  engine::Ref<engine::RectTransform> _mCanvasRect;
  engine::Ref<engine::Camera> _mCamera;
  engine::Ref<engine::RectTransform> rect;  // carried for layouts that want it

  // Switches the wrapped stick; the previous one loses this wrapper's hooks.
  void SetMainJoyStick(engine::Joystick* joystick);
  // `screenPos` in the local space of `parent` (its rectangle's pivot at the origin).
  engine::Vector2 GetAnchorPos(engine::RectTransform* parent, engine::Vector2 screenPos) const;
  // The vector raised this frame.
  engine::Vector2 LastInput() const { return lastInput; }

  void Awake() override;
  void OnEnable() override;
  // Reads keys or stick and raises OnChangeMoveInput, at most once a frame.
  void Update() override;
  void OnDisable() override;
  void OnApplicationFocus(bool focused) override;
  void OnApplicationPause(bool paused) override;

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

 protected:
  // Hooks for subclasses; they run from the wrapped stick's callback lists.
  virtual void Init() {}
  virtual void OnPointerUpCallback() {}
  virtual void OnPointerDownCallback() {}
  virtual void OnDragCallback() {}

 private:
  void ShowStick(bool visible);
  void ReleaseStick();
  engine::Vector2 lastInput;
  int64_t raisedFrame = -1;
  bool subscribed = false;
};

}  // namespace game
