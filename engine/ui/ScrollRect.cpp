/*
 * Moves a content rectangle behind a viewport by dragging, then by inertia or a spring.
 * ContentBounds measures the content in viewport space, CalculateOffset turns that into the shift
 * that closes a gap at an edge, and SetContentPosition applies a move. The drag handlers place the
 * content directly; LateUpdate glides or springs it between drags and samples its velocity during
 * one.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ScrollRect)

namespace {
// Damps an overshoot so that it levels off towards viewSize. In a 400 unit view, 100 past the end
// shows as (1 - 1 / 1.1375) * 400, about 48.
float RubberDelta(float over, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (Mathf::Abs(over) * 0.55f / viewSize + 1)) * viewSize * Mathf::Sign(over);
}
}  // namespace

RectTransform* ScrollRect::viewport() const {
  if (RectTransform* v = viewportRef.get()) return v;
  return GetComponent<RectTransform>();
}

Rect ScrollRect::ViewRect() const {
  RectTransform* v = viewport();
  return v ? v->rect() : Rect();
}

ScrollRect::Bounds2 ScrollRect::ContentBounds() const {
  Bounds2 b;
  RectTransform* c = contentRef.get();
  RectTransform* v = viewport();
  if (!c || !v) return b;
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Matrix4x4 toView = v->transform()->worldToLocalMatrix();
  b.min = Vector2(Mathf::Infinity, Mathf::Infinity);
  b.max = Vector2(Mathf::NegativeInfinity, Mathf::NegativeInfinity);
  for (const Vector3& w : corners) {
    Vector3 p = toView.MultiplyPoint(w);
    b.min = Vector2::Min(b.min, Vector2(p.x, p.y));
    b.max = Vector2::Max(b.max, Vector2(p.x, p.y));
  }
  // Content smaller than the view counts as view-sized, placed by its pivot.
  Rect view = ViewRect();
  // For content 300 high in a view 400 high, a pivot y of 1 puts the spare 100 below, so the
  // content's top stays where it is.
  for (int a = 0; a < 2; ++a) {
    float excess = view.size()[a] - (b.max[a] - b.min[a]);
    if (excess > 0) {
      b.min[a] -= excess * c->pivot()[a];
      b.max[a] += excess * (1 - c->pivot()[a]);
    }
  }
  return b;
}

// Returns the shift that brings the content back to the view's edge after a move by delta. With
// the view's top and the content's top both at 400, a delta of -50 leaves the top at 350 and gives
// +50.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  Bounds2 b = ContentBounds();
  Rect view = ViewRect();
  for (int a = 0; a < 2; ++a) {
    if (a == 0 ? !horizontal : !vertical) continue;
    float mn = b.min[a] + delta[a], mx = b.max[a] + delta[a];
    float maxOffset = view.max()[a] - mx;
    float minOffset = view.min()[a] - mn;
    if (a == 1) {
      // Vertical lists rest against their top.
      if (maxOffset > 0.001f)
        offset[a] = maxOffset;
      else if (minOffset < -0.001f)
        offset[a] = minOffset;
    } else {
      if (minOffset < -0.001f)
        offset[a] = minOffset;
      else if (maxOffset > 0.001f)
        offset[a] = maxOffset;
    }
  }
  return offset;
}

// A locked axis keeps its old coordinate, and a move that changes nothing raises no event.
void ScrollRect::SetContentPosition(Vector2 p) {
  RectTransform* c = contentRef.get();
  if (!c) return;
  Vector2 old = c->anchoredPosition();
  if (!horizontal) p.x = old.x;
  if (!vertical) p.y = old.y;
  if (p == old) return;
  c->SetAnchoredPosition(p);
  onValueChanged.Invoke(Vector2(0, verticalNormalizedPosition()));
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (e.button != PointerButton::Left || !isActiveAndEnabled() || !contentRef) return;
  RectTransform* v = viewport();
  if (!v || !v->ScreenPointToLocal(e.position, pointerStart)) return;
  contentStart = contentRef->anchoredPosition();
  velocityValue = Vector2::zero();
  dragging = true;
  dragPointer = e.pointerId;
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging || e.pointerId != dragPointer || !contentRef) return;
  Vector2 local;
  if (!viewport()->ScreenPointToLocal(e.position, local)) return;
  // Measured from the start of the drag, not added up frame by frame, so corrections at an end do
  // not build up.
  Vector2 pos = contentStart + (local - pointerStart);
  Vector2 offset = CalculateOffset(pos - contentRef->anchoredPosition());
  pos += offset;
  // pos is at the edge by now; elastic movement gives back the damped part of the overshoot.
  if (movementType == MovementType::Elastic) {
    Rect view = ViewRect();
    for (int a = 0; a < 2; ++a)
      if (offset[a] != 0) pos[a] = pos[a] - RubberDelta(offset[a], view.size()[a]);
  }
  SetContentPosition(pos);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  if (e.pointerId == dragPointer) dragging = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = contentRef.get();
  if (!c) return;
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset(Vector2::zero());
  Vector2 pos = c->anchoredPosition();
  if (!dragging && (offset != Vector2::zero() || velocityValue != Vector2::zero())) {
    for (int a = 0; a < 2; ++a) {
      // Out of bounds the spring replaces inertia on that axis, starting from the glide's speed.
      if (movementType == MovementType::Elastic && offset[a] != 0) {
        float speed = velocityValue[a];
        pos[a] = Mathf::SmoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, Mathf::Infinity, dt);
        if (Mathf::Abs(speed) < 1) speed = 0;
        velocityValue[a] = speed;
      } else if (inertia) {
        // decelerationRate is the share of speed left after one second, whatever the frame rate:
        // at 0.135, a speed of 1000 falls to about 367 in half a second.
        velocityValue[a] *= std::pow(decelerationRate, dt);
        if (Mathf::Abs(velocityValue[a]) < 1) velocityValue[a] = 0;
        pos[a] += velocityValue[a] * dt;
      } else {
        velocityValue[a] = 0;
      }
    }
    if (movementType == MovementType::Clamped) {
      // The first offset was for the position before this step, so the new position is checked
      // again.
      offset = CalculateOffset(pos - c->anchoredPosition());
      pos += offset;
    }
    SetContentPosition(pos);
  }
  // Blends towards the drag's speed, by a sixth per frame at 60 frames a second, so that one
  // uneven frame does not decide the glide.
  if (dragging && inertia && dt > 0) {
    Vector2 v = (c->anchoredPosition() - prevPosition) / dt;
    velocityValue = Vector2::Lerp(velocityValue, v, dt * 10);
  }
  prevPosition = c->anchoredPosition();
}

float ScrollRect::verticalNormalizedPosition() const {
  Bounds2 b = ContentBounds();
  Rect view = ViewRect();
  float range = (b.max.y - b.min.y) - view.height;
  if (range <= 0.001f) return b.min.y > view.yMin() ? 1.0f : 0.0f;
  return Mathf::Clamp01((view.yMin() - b.min.y) / range);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  RectTransform* c = contentRef.get();
  if (!c) return;
  Bounds2 b = ContentBounds();
  Rect view = ViewRect();
  float range = (b.max.y - b.min.y) - view.height;
  if (range <= 0) return;
  // Content 1000 high in a view of 400 has a range of 600: v = 1 puts its bottom 600 below the
  // view's, v = 0.5 puts it 300 below.
  float target = view.yMin() - Mathf::Clamp01(v) * range;  // desired content min
  Vector2 p = c->anchoredPosition();
  p.y += target - b.min.y;
  SetContentPosition(p);
}

}  // namespace engine
