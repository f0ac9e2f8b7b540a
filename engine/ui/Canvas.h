// Canvas: the root of an interface tree. A root canvas covers the screen: it sizes its
// RectTransform to the screen divided by its scale factor and places it so that world
// space below it is screen pixels (origin bottom-left, y up). Canvases draw in ascending
// sortingOrder (later ones on top) and take touches in the opposite order.
//
// ScreenSpaceCamera canvases fill the view of their camera at planeDistance; the screen
// mapping is then the same as for an overlay, so both lay out and hit-test alike.
#pragma once

#include "engine/core/Reflect.h"
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/render/Camera.h"

namespace engine {

class RectTransform;

enum class RenderMode { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1 };

class Canvas : public Component {
 public:
  ENGINE_COMPONENT(Canvas)
  void Reflect(FieldVisitor& v) override {
    v("renderMode", renderMode);
    v("sortingOrder", sortingOrder);
    v("overrideSorting", overrideSorting);
    v("planeDistance", planeDistance);
    v("worldCamera", camera);
  }

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  // A nested canvas draws with its own sortingOrder only when this is set.
  bool overrideSorting = false;
  float planeDistance = 100.0f;

  Camera* worldCamera() const { return camera.get(); }
  void SetWorldCamera(Camera* value) { camera.Reset(value); }

  // Screen pixels per canvas unit (from a CanvasScaler on the same object, else 1).
  float scaleFactor() const;
  bool isRootCanvas() const;
  // The canvas that draws this one: itself when root or override-sorted.
  Canvas* rootCanvas() const;
  RectTransform* rectTransform() const;

  // Sizes and places the root rectangle for the current screen and lays out every child.
  void UpdateLayout();
  // The first half of UpdateLayout: a root canvas's rectangle sized and placed for the
  // screen; a nested one handed back to its parent's layout.
  void FitToScreen();

  // Enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& ActiveCanvases();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class CanvasScaler;
  Ref<Camera> camera;
  float scale = 1.0f;
};

// Scales a root canvas with the screen. ScaleWithScreenSize blends, in log space, between
// fitting the reference width (match 0) and the reference height (match 1).
class CanvasScaler : public Component {
 public:
  ENGINE_COMPONENT(CanvasScaler)
  void Reflect(FieldVisitor& v) override {
    v("uiScaleMode", uiScaleMode);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("scaleFactor", scaleFactor);
  }

  enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vector2 referenceResolution{720.0f, 1280.0f};
  float matchWidthOrHeight = 0.0f;
  // Used by ConstantPixelSize.
  float scaleFactor = 1.0f;

  float ComputeScale(Vector2 screenSize) const;
};

}  // namespace engine
