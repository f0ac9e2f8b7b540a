// UISystem: the interface canvas's part of the frame. BeginFrame (after input) lays out and
// runs the event system; AfterLateUpdate, when a RenderSystem runs, builds one DrawList2D
// per drawing canvas and submits it. Headless, no draw list is built unless asked for.
// Layout passes run only when a rectangle's size, the hierarchy or the screen changed (moves
// are applied as they happen). Added on demand by the first Canvas or EventSystem
// (UISystem::Ensure()).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Draw2D.h"

namespace engine {

class Canvas;

class UISystem : public EngineSystem {
 public:
  // The running engine's UISystem, added when missing; null without an engine.
  static UISystem* Ensure();

  // Screen size in pixels: the window's when a RenderSystem runs, else this value
  // (720 x 1280 unless set).
  Vector2 ScreenSize() const;
  void SetScreenSize(Vector2 size) { screen = size; screenSet = true; }

  // Builds the draw lists now (a window's frame does it after LateUpdate).
  void BuildDrawLists();
  struct CanvasDraw {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    DrawList2D list;
  };
  // This frame's draw lists, built on the first call in a frame that has none yet; valid
  // until the next frame or the next build.
  const std::vector<CanvasDraw>& DrawLists();

  // Lays out every root canvas whose sizes or hierarchy changed since the last pass.
  void UpdateLayout();

  // Canvases that draw on their own (root canvases and override-sorted nested ones), in
  // drawing order: ascending sortingOrder, then the order they were enabled.
  static std::vector<Canvas*> DrawRoots();
  // The graphics a drawing canvas draws, in draw order, with their clip (screen pixels,
  // y up) and canvas-group alpha. Inactive objects and disabled graphics are left out.
  struct GraphicEntry {
    class Graphic* graphic = nullptr;
    bool clipped = false;
    Rect clip;
    float alpha = 1.0f;
  };
  static void CollectGraphics(Canvas* drawRoot, std::vector<GraphicEntry>& out);

  void BeginFrame() override;
  void AfterLateUpdate() override;

 private:
  Vector2 screen{720.0f, 1280.0f};
  bool screenSet = false;
  std::vector<CanvasDraw> draws;
  int64_t drawsFrame = -1;  // the frame the lists were built in
  // What the last layout pass saw.
  uint64_t laidOutSizes = 0, laidOutHierarchy = 0;
};

// The screen size the interface uses this frame.
Vector2 UIScreenSize();

}  // namespace engine
