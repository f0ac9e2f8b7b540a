// CanvasGroup: alpha and touch settings for a whole subtree. Nested groups multiply their
// alpha and combine their flags, unless a group ignores its parents.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/core/Component.h"

namespace engine {

class CanvasGroup : public Component {
 public:
  ENGINE_COMPONENT(CanvasGroup)
  void Reflect(FieldVisitor& v) override {
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }

  float alpha = 1.0f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // What applies to `object`: the product of the enabled groups on it and above it.
  struct Effective {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effective For(const GameObject* object);
};

// RectMask2D: clips drawing and touches of its children to its rectangle (scroll viewports).
class RectMask2D : public Component {
 public:
  ENGINE_COMPONENT(RectMask2D)
};

}  // namespace engine
