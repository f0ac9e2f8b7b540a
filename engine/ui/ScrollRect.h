// ScrollRect: a list whose content moves under a drag inside a clipped viewport (give the
// viewport a RectMask2D). Vertical by default; elastic content springs back past its
// ends, clamped content stops there; with inertia it glides on after the finger lifts.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Object.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
 public:
  ENGINE_COMPONENT(ScrollRect)
  void Reflect(FieldVisitor& v) override {
    v("content", contentRef);
    v("viewport", viewportRef);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("movementType", movementType);
    v("elasticity", elasticity);
    v("inertia", inertia);
    v("decelerationRate", decelerationRate);
  }

  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  RectTransform* content() const { return contentRef.get(); }
  void SetContent(RectTransform* r) { contentRef.Reset(r); }
  // The clipping rectangle; this object's own when unset.
  RectTransform* viewport() const;
  void SetViewport(RectTransform* r) { viewportRef.Reset(r); }

  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;

  Vector2 velocity() const { return velocityValue; }
  void StopMovement() { velocityValue = Vector2::zero(); }
  // 1 at the top of the content, 0 at the bottom.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);

  UIEvent<Vector2> onValueChanged;

  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void LateUpdate() override;

 private:
  struct Bounds2 {
    Vector2 min, max;
  };
  Bounds2 ContentBounds() const;  // in viewport space
  Rect ViewRect() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 p);

  Ref<RectTransform> contentRef;
  Ref<RectTransform> viewportRef;
  bool dragging = false;
  Vector2 pointerStart;
  Vector2 contentStart;
  Vector2 velocityValue;
  Vector2 prevPosition;
  int dragPointer = 0;
};

}  // namespace engine
