/*
 * Turns pointer presses and drags into a stick vector measured in background radii, and moves the
 * handle and background to match. SetUp must have found the canvas before a drag counts. A press
 * places a non-fixed background and then runs the drag path: OnDrag measures from the background's
 * centre, FormatInput drops a locked axis, HandleInput applies the threshold, dead zone and clamp,
 * and the handle follows. Horizontal and Vertical read the shared input, snapping only on reading,
 * so the handle still moves smoothly.
 */
#include "engine/stick/Joystick.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Joystick)

void Joystick::Reflect(FieldVisitor& v) {
  // The canvas, base rectangle and input are not listed, since SetUp derives them again.
  v("handleRange", handleRange);
  v("deadZone", deadZone);
  v("axisOptions", axisOptions);
  v("snapX", snapX);
  v("snapY", snapY);
  v("joystickType", joystickType);
  v("moveThreshold", moveThreshold);
  v("background", backgroundRef);
  v("handle", handleRef);
}

void Joystick::Start() { SetUp(); }

void Joystick::SetUp() {
  handleRange = Mathf::Abs(handleRange);
  deadZone = Mathf::Abs(deadZone);
  moveThreshold = Mathf::Abs(moveThreshold);
  baseRect.Reset(GetComponent<RectTransform>());
  canvas.Reset(GetComponentInParent<Canvas>(true));
  if (!canvas) Log::Error(Str("Joystick '", gameObject()->name(), "': no Canvas above it; put the stick under a canvas"));
  const Vector2 center(0.5f, 0.5f);
  if (RectTransform* bg = backgroundRef.get()) {
    bg->SetPivot(center);
    if (joystickType != JoystickType::Fixed) {
      // With both anchors at zero, an anchored position counts from the parent's lower corner,
      // whatever the layout had set.
      bg->SetAnchors(Vector2::zero(), Vector2::zero());
      bg->gameObject()->SetActive(false);
    }
  }
  if (RectTransform* h = handleRef.get()) {
    h->SetAnchors(center, center);
    h->SetPivot(center);
    h->SetAnchoredPosition(Vector2::zero());
  }
  input = Vector2::zero();
}

void Joystick::OnPointerDown(PointerEventData& e) {
  // A touch can arrive before Start in the frame the stick was made.
  if (!canvas) SetUp();
  // The stick follows the finger from the first pixel.
  e.useDragThreshold = false;
  if (joystickType != JoystickType::Fixed) {
    if (RectTransform* bg = backgroundRef.get()) {
      bg->SetAnchoredPosition(ScreenPointToAnchoredPosition(e.position));
      bg->gameObject()->SetActive(true);
    }
  }
  // This must follow the placement above, as it measures from the background's new centre.
  // Listeners therefore get onDrag before onPointerDown.
  OnDrag(e);
  onPointerDown.Invoke();
}

void Joystick::OnDrag(PointerEventData& e) {
  RectTransform* bg = backgroundRef.get();
  Canvas* c = canvas.get();
  if (!bg || !c) return;
  Camera* cam = c->renderMode == RenderMode::ScreenSpaceCamera ? c->worldCamera() : nullptr;
  // World space of a screen canvas is screen pixels, so the background's world centre is
  // its screen point.
  Vector3 centre3 = bg->transform()->TransformPoint(Vector3(bg->rect().center().x, bg->rect().center().y, 0));
  Vector2 centre(centre3.x, centre3.y);
  Vector2 radius = bg->size() * 0.5f;
  float scale = c->scaleFactor();
  // Prevents a division by zero; the previous input stays and onDrag does not run.
  if (radius.x <= 0 || radius.y <= 0 || scale <= 0) return;
  // With a background 100 units wide and a scale of 2, a finger 100 pixels right of centre gives
  // 100 / (50 * 2) = 1, the rim.
  input = (e.position - centre) / (radius * scale);
  // Runs before the magnitude is taken, so movement along a locked axis counts towards neither
  // dead zone nor threshold.
  FormatInput();
  HandleInput(input.magnitude(), input.normalized(), radius, cam);
  if (RectTransform* h = handleRef.get()) h->SetAnchoredPosition(input * radius * handleRange);
  onDrag.Invoke();
}

void Joystick::OnPointerUp(PointerEventData&) {
  // Cleared before onPointerUp runs, so its listeners already read a centred stick.
  input = Vector2::zero();
  if (RectTransform* h = handleRef.get()) h->SetAnchoredPosition(Vector2::zero());
  if (joystickType != JoystickType::Fixed)
    if (RectTransform* bg = backgroundRef.get()) bg->gameObject()->SetActive(false);
  onPointerUp.Invoke();
}

void Joystick::OnDisable() {
  // A stick switched off mid-drag must not keep steering.
  input = Vector2::zero();
  if (RectTransform* h = handleRef.get()) h->SetAnchoredPosition(Vector2::zero());
}

void Joystick::HandleInput(float magnitude, Vector2 normalised, Vector2 radius, Camera*) {
  // The base moves by the excess only: a pull of 1.5 with threshold 1 and radius 50 shifts it 25
  // units.
  if (joystickType == JoystickType::Dynamic && magnitude > moveThreshold)
    if (RectTransform* bg = backgroundRef.get())
      bg->SetAnchoredPosition(bg->anchoredPosition() + normalised * (magnitude - moveThreshold) * radius);
  // Input is not rescaled past the dead zone: with 0.2, a magnitude of 0.2 reads zero and 0.3
  // stays 0.3.
  if (magnitude > deadZone) {
    if (magnitude > 1) input = normalised;
  } else {
    input = Vector2::zero();
  }
}

void Joystick::FormatInput() {
  if (axisOptions == AxisOptions::Horizontal) input = Vector2(input.x, 0);
  if (axisOptions == AxisOptions::Vertical) input = Vector2(0, input.y);
}

float Joystick::SnapFloat(float value, AxisOptions snapAxis) const {
  if (value == 0) return 0;
  if (axisOptions == AxisOptions::Both) {
    // The angle from up runs from 0 to 180 degrees, giving eight directions: (0.5, 0.5) is at 45
    // and snaps to (1, 1), while (0.9, 0.1) is near 84 and snaps to (1, 0).
    float angle = Vector2::Angle(input, Vector2::up());
    if (snapAxis == AxisOptions::Horizontal) {
      if (angle < 22.5f || angle > 157.5f) return 0;
      return value > 0 ? 1.0f : -1.0f;
    }
    if (snapAxis == AxisOptions::Vertical) {
      if (angle > 67.5f && angle < 112.5f) return 0;
      return value > 0 ? 1.0f : -1.0f;
    }
    return value;
  }
  return value > 0 ? 1.0f : -1.0f;
}

float Joystick::Horizontal() const { return snapX ? SnapFloat(input.x, AxisOptions::Horizontal) : input.x; }
float Joystick::Vertical() const { return snapY ? SnapFloat(input.y, AxisOptions::Vertical) : input.y; }

Vector2 Joystick::ScreenPointToAnchoredPosition(Vector2 screenPosition) const {
  RectTransform* base = baseRect.get();
  RectTransform* bg = backgroundRef.get();
  if (!base) return Vector2::zero();
  Vector2 local;
  if (!base->ScreenPointToLocal(screenPosition, local)) return Vector2::zero();
  if (!bg) return local;
  Rect r = base->rect();
  Vector2 anchor = bg->anchorMin() + (bg->anchorMax() - bg->anchorMin()) * bg->pivot();
  // Subtracts the background's anchor point within the base, as an anchored position counts from
  // there.
  return local - (r.position() + r.size() * anchor);
}

}  // namespace engine
