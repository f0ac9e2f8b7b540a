// Slider: a value between minValue and maxValue set by dragging along the handle's area.
// The fill rectangle's anchors and the handle's anchors follow the value.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Object.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Slider : public Selectable, public IDragHandler {
 public:
  ENGINE_COMPONENT(Slider)
  void Reflect(FieldVisitor& v) override {
    ReflectSelectable(v);
    v("direction", direction);
    v("minValue", minValue);
    v("maxValue", maxValue);
    v("wholeNumbers", wholeNumbers);
    v("value", valueValue);
    v("fillRect", fill);
    v("handleRect", handle);
  }

  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;

  float value() const { return valueValue; }
  // Clamps (and rounds with wholeNumbers); raises onValueChanged when the value changes.
  void SetValue(float v) { Set(v, true); }
  void SetValueWithoutNotify(float v) { Set(v, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float v);

  RectTransform* fillRect() const { return fill.get(); }
  void SetFillRect(RectTransform* r);
  RectTransform* handleRect() const { return handle.get(); }
  void SetHandleRect(RectTransform* r);

  UIEvent<float> onValueChanged;

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEnable() override;

 private:
  void Set(float v, bool notify);
  void UpdateVisuals();
  void UpdateDrag(const PointerEventData& e);
  int axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }

  float valueValue = 0.0f;
  Ref<RectTransform> fill;
  Ref<RectTransform> handle;
  Vector2 grabOffset;
};

}  // namespace engine
