// Joystick: the on-screen movement stick. Put it on the rectangle that takes the touches
// (give that object a raycastTarget Image, transparent if need be) with `background` as a
// child and `handle` inside the background. Direction() reads the stick in [-1, 1]^2.
//
// The handle moves within the background's radius times handleRange; input below the
// dead zone reads zero and input past the rim is clamped to unit length. Axis options lock
// the stick to one axis; snapping turns an axis into -1, 0 or 1. Modes: Fixed (the base
// stays), Floating (the base appears where the finger lands), Dynamic (as floating, and
// the base is dragged along when the finger pulls the handle past moveThreshold).
//
// Subclasses replace SetUp, the pointer handlers and HandleInput; the callback lists run
// after the base handlers so a wrapper can follow the stick without subclassing it.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Canvas;
class Camera;

enum class AxisOptions { Both = 0, Horizontal = 1, Vertical = 2 };
enum class JoystickType { Fixed = 0, Floating = 1, Dynamic = 2 };

class Joystick : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
 public:
  ENGINE_COMPONENT(Joystick)
  void Reflect(FieldVisitor& v) override;

  float Horizontal() const;
  float Vertical() const;
  Vector2 Direction() const { return Vector2(Horizontal(), Vertical()); }
  // The raw input before snapping.
  Vector2 RawInput() const { return input; }

  float HandleRange() const { return handleRange; }
  void SetHandleRange(float v) { handleRange = Mathf::Abs(v); }
  float DeadZone() const { return deadZone; }
  void SetDeadZone(float v) { deadZone = Mathf::Abs(v); }
  AxisOptions axisOptions = AxisOptions::Both;
  bool SnapX() const { return snapX; }
  void SetSnapX(bool v) { snapX = v; }
  bool SnapY() const { return snapY; }
  void SetSnapY(bool v) { snapY = v; }
  JoystickType joystickType = JoystickType::Fixed;
  // Dynamic mode: how far (in radii) the handle may pull before the base follows.
  float MoveThreshold() const { return moveThreshold; }
  void SetMoveThreshold(float v) { moveThreshold = Mathf::Abs(v); }

  RectTransform* background() const { return backgroundRef.get(); }
  void SetBackground(RectTransform* r) { backgroundRef.Reset(r); }
  RectTransform* handle() const { return handleRef.get(); }
  void SetHandle(RectTransform* r) { handleRef.Reset(r); }

  // Run after the base handlers. Subscribe with an owner (Add(this, ...)) and drop the
  // owner's hooks with RemoveAll(owner).
  Event<> onPointerDown;
  Event<> onDrag;
  Event<> onPointerUp;

  // Finds the canvas, centres background and handle, hides the base of floating sticks.
  // Runs at Start; callers that switch sticks run it again.
  virtual void SetUp();
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

  // One axis of the input as snapping gives it: -1, 0 or 1 (0 stays 0).
  float SnapFloat(float value, AxisOptions snapAxis) const;
  // A screen point as an anchored position of the background inside this rectangle.
  Vector2 ScreenPointToAnchoredPosition(Vector2 screenPosition) const;

  void Start() override;
  void OnDisable() override;

 protected:
  // magnitude and normalised of the input (in background radii), the background's radius
  // (canvas units) and the canvas camera (null for an overlay). Sets `input`.
  virtual void HandleInput(float magnitude, Vector2 normalised, Vector2 radius, Camera* cam);
  void FormatInput();

  Vector2 input;
  Ref<RectTransform> backgroundRef;
  Ref<RectTransform> handleRef;
  Ref<RectTransform> baseRect;
  Ref<Canvas> canvas;
  float handleRange = 1.0f;
  float deadZone = 0.0f;
  bool snapX = false;
  bool snapY = false;
  float moveThreshold = 1.0f;
};

}  // namespace engine
