/*
 * Maps a pointer position to a value and shows the value through anchors. A drag becomes a
 * fraction of the handle area's length, then a value that Set clamps and stores; UpdateVisuals
 * turns it back into a fraction for the fill and the handle.
 */
#include "engine/ui/Slider.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Slider)

void Slider::SetFillRect(RectTransform* r) {
  fill.Reset(r);
  UpdateVisuals();
}
void Slider::SetHandleRect(RectTransform* r) {
  handle.Reset(r);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  if (Mathf::Approximately(minValue, maxValue)) return 0.0f;
  return Mathf::InverseLerp(minValue, maxValue, valueValue);
}
void Slider::SetNormalizedValue(float v) { SetValue(Mathf::Lerp(minValue, maxValue, v)); }

// Rounding comes before the comparison, so with wholeNumbers a drag from 3.1 to 3.4 stays at 3 and
// raises no event. The visuals are refreshed even then, since the limits or direction may have
// changed.
void Slider::Set(float v, bool notify) {
  float lo = Mathf::Min(minValue, maxValue), hi = Mathf::Max(minValue, maxValue);
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers) v = Mathf::Round(v);
  if (v == valueValue) {
    UpdateVisuals();
    return;
  }
  valueValue = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(v);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

// Only the anchors along the slider's axis change. At a quarter of the range a reversed slider has
// n = 0.75, with the fill from 0.75 to 1.
void Slider::UpdateVisuals() {
  const int a = axis();
  float n = normalizedValue();
  if (reversed()) n = 1 - n;
  if (RectTransform* f = fill.get()) {
    Vector2 mn = f->anchorMin(), mx = f->anchorMax();
    if (reversed()) {
      mn[a] = n;
      mx[a] = 1;
    } else {
      mn[a] = 0;
      mx[a] = n;
    }
    f->SetAnchorMin(mn);
    f->SetAnchorMax(mx);
  }
  if (RectTransform* h = handle.get()) {
    Vector2 mn = h->anchorMin(), mx = h->anchorMax();
    mn[a] = mx[a] = n;
    h->SetAnchorMin(mn);
    h->SetAnchorMax(mx);
  }
}

void Slider::UpdateDrag(const PointerEventData& e) {
  // The handle moves within its parent (the handle area), or the fill's parent.
  RectTransform* area = handle ? handle->parentRect() : fill ? fill->parentRect() : rectTransform();
  if (!area) return;
  Vector2 local;
  if (!area->ScreenPointToLocal(e.position, local)) return;
  Rect r = area->rect();
  const int a = axis();
  float length = r.size()[a];
  if (length <= 0) return;
  // In an area from -100 to 100, a local position of 50 gives 150 / 200 = 0.75.
  float n = Mathf::Clamp01((local[a] - grabOffset[a] - r.position()[a]) / length);
  if (reversed()) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::OnPointerDown(PointerEventData& e) {
  if (!IsInteractable() || e.button != PointerButton::Left) return;
  Selectable::OnPointerDown(e);
  // The value follows the finger at once, with no drag threshold.
  e.useDragThreshold = false;
  // Without this, a press on the track would be shifted by the last grab.
  grabOffset = Vector2::zero();
  // Pressing on the handle keeps the point where it was grabbed.
  if (RectTransform* h = handle.get(); h && h->ContainsScreenPoint(e.position)) {
    Vector2 local;
    if (h->ScreenPointToLocal(e.position, local)) grabOffset = local - h->rect().center();
    // A press on the handle leaves the value alone until the pointer is dragged.
    return;
  }
  UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
  if (!IsInteractable() || e.button != PointerButton::Left) return;
  UpdateDrag(e);
}

}  // namespace engine
