// TransformFollowerManager: the scene's one converter from world points to positions on the
// interface, and the parent under which world-point followers live.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "orvextension/Singleton.h"

namespace OrvExtension::GUI {

class TransformFollowerManager : public Singleton<TransformFollowerManager> {
 public:
  ENGINE_COMPONENT(TransformFollowerManager)
  void Reflect(engine::FieldVisitor& v) override {
    v("worldFollowerParent", worldFollowerParent);
    v("mainCavas", mainCavas);
  }

  engine::Ref<engine::RectTransform> worldFollowerParent;
  engine::Ref<engine::Canvas> mainCavas;

  // The anchored position, for a child of `rect` anchored at `anchor` (its anchorMin =
  // anchorMax, in rect fractions), that puts the child's pivot over `world` as the camera
  // sees it. Answers `fallback` without a camera or a rectangle.
  engine::Vector2 WorldToAnchoredPosition(const engine::Vector3& world, const engine::RectTransform* rect,
                                          engine::Vector2 anchor = {0.5f, 0.5f},
                                          engine::Vector2 fallback = {0.0f, 0.0f});

  // The world camera: the main camera, found on first need.
  engine::Camera* Cam();
  void SetCam(engine::Camera* camera) { cam.Reset(camera); }

 private:
  engine::Ref<engine::Camera> cam;
  bool warnedNoCamera = false;
};

}  // namespace OrvExtension::GUI
