// TransformFollowerUI: an interface element kept over a point of the world, every late
// update: over a fixed point when notFollowByTransform, else over its target. Pooled.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "orvextension/RecylableObject.h"

namespace OrvExtension::GUI {

class TransformFollowerUI : public RecylableObject {
 public:
  ENGINE_COMPONENT(TransformFollowerUI)
  void Reflect(engine::FieldVisitor& v) override {
    RecylableObject::Reflect(v);
    v("notFollowByTransform", notFollowByTransform);
    v("rect", rect);
    v("target", target);
    v("parent", parent);
    v("targetPosition", targetPosition);
  }

  bool notFollowByTransform = false;
  // Its own rectangle, and the one it is placed in (its parent's when unset).
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Transform> target;
  engine::Ref<engine::RectTransform> parent;
  engine::Vector2 targetAnchorPos;
  engine::Vector3 targetPosition;

  // Where the element goes when it has neither a fixed point nor a live target.
  static constexpr engine::Vector2 kNoTargetPosition{100.0f, 100.0f};

  void SetTarget(engine::Transform* value) {
    target.Reset(value);
    notFollowByTransform = false;
  }
  void SetTargetPosition(const engine::Vector3& world) {
    targetPosition = world;
    notFollowByTransform = true;
  }

  void LateUpdate() override;
  // Places the element now (LateUpdate does it every frame).
  void UpdatePosition();

  // Pops to 1.3 times its size, or back to 1, in 0.2 s of real time.
  void ScaleUp() { ScaleTo(1.3f); }
  void ScaleDown() { ScaleTo(1.0f); }

 private:
  void ScaleTo(float scale);
  engine::Tween tween;
};

}  // namespace OrvExtension::GUI
