// TutorialHoleController: a touch filter for a tutorial overlay. While active and enabled,
// touches inside its rectangle pass through it to what lies below, and touches outside are
// taken by it; while off it takes every touch.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace game {

class TutorialHoleController : public engine::Component, public engine::IRaycastFilter {
 public:
  ENGINE_COMPONENT(TutorialHoleController)

  // Whether the last touch tested while on fell inside the hole.
  static inline bool IsInTutorialZone = false;

  // `sp` in screen pixels (bottom-left origin); the camera is not needed for screen canvases.
  bool IsRaycastLocationValid(engine::Vector2 sp, engine::Camera* eventCamera);
  bool IsRaycastLocationValid(engine::Vector2 sp) override { return IsRaycastLocationValid(sp, nullptr); }

 private:
  engine::Ref<engine::RectTransform> rect;
};

}  // namespace game
