// Small layout pieces of the play screen: the left/right swap of controls, a marker that
// rides the edge of a filled bar, the developer key that hides the HUD, and a tag.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

// Puts this element under one of two anchors: its home side, or the other one when the
// remote layout swap is on.
class CustomLayoutUI : public engine::Component {
 public:
  ENGINE_COMPONENT(CustomLayoutUI)
  void Reflect(engine::FieldVisitor& v) override {
    v("leftAnchor", leftAnchor);
    v("rightAnchor", rightAnchor);
    v("isRootLeft", isRootLeft);
  }
  void OnEnable() override;

  engine::Ref<engine::Transform> leftAnchor;
  engine::Ref<engine::Transform> rightAnchor;
  bool isRootLeft = false;

 private:
  bool enabledOnce = false;
};

// Every frame: x at the fill edge of `followImage`, a horizontal bar centred on its pivot.
class ImageFillFollow : public engine::Component {
 public:
  ENGINE_COMPONENT(ImageFillFollow)
  void Reflect(engine::FieldVisitor& v) override { v("followImage", followImage); }
  void OnEnable() override;
  void Update() override;

  engine::Ref<engine::Image> followImage;

 private:
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::RectTransform> imageRect;
};

// Developer keys: hold U, then 1 hides the group and 2 shows it.
class ToggleAlphaGroup : public engine::Component {
 public:
  ENGINE_COMPONENT(ToggleAlphaGroup)
  void OnEnable() override;
  void Update() override;

 private:
  engine::Ref<engine::CanvasGroup> canvasGroup;
};

// A marker only; nothing reads it at run time.
class SetLastSibling : public engine::Component {
 public:
  ENGINE_COMPONENT(SetLastSibling)
};

}  // namespace game
