/*
 * Converts a world point to an anchored position in two steps: the camera projects it to the
 * screen, then the rectangle maps that to its local space. The camera is cached and looked up
 * again once it is gone.
 */
#include "orvextension/gui/TransformFollowerManager.h"

#include "engine/core/Log.h"
#include "engine/math/Rect.h"

namespace OrvExtension::GUI {

engine::Camera* TransformFollowerManager::Cam() {
  if (!cam.alive()) {
    engine::Log::Info("Get cam");
    cam.Reset(engine::Camera::main());
  }
  return cam.get();
}

engine::Vector2 TransformFollowerManager::WorldToAnchoredPosition(const engine::Vector3& world,
                                                                  const engine::RectTransform* rect,
                                                                  engine::Vector2 anchor, engine::Vector2 fallback) {
  engine::Camera* camera = Cam();
  if (!camera || !rect) {
    if (!camera && !warnedNoCamera)
      engine::Log::Warning("[TransformFollowerManager] no camera to place world markers with; tag one MainCamera");
    // Limits the warning to one, since followers ask every frame.
    warnedNoCamera = warnedNoCamera || !camera;
    return fallback;
  }
  const engine::Vector3 screen = camera->WorldToScreenPoint(world);
  // Overlay and camera canvases map the screen alike in this engine, so the canvas's own
  // camera makes no difference here.
  engine::Vector2 local;
  if (!rect->ScreenPointToLocal(engine::Vector2(screen.x, screen.y), local)) return fallback;
  const engine::Rect area = rect->rect();
  // Local coordinates are made relative to the anchor point. For an area at (-100, -50) sized 200
  // by 100, anchor (0, 0) turns local (30, 20) into (130, 70), while a centred anchor leaves it
  // unchanged.
  return local - (area.position() + area.size() * anchor);
}

}  // namespace OrvExtension::GUI

ENGINE_REGISTER_COMPONENT(OrvExtension::GUI::TransformFollowerManager)
