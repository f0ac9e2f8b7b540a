// UISystem: the interface canvas's part of the frame. BeginFrame (after input) runs the
// event system; AfterLateUpdate lays out every root canvas, builds one DrawList2D per
// drawing canvas and submits it to the RenderSystem when one exists. Added on demand by
// the first Canvas or EventSystem (UISystem::Ensure()).
#pragma once

#include <vector>

#include "engine/core/Engine.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/render/Draw2D.h"

namespace engine {

class Canvas;

class UISystem : public EngineSystem {
 public:
  // Runs after the input system (which begins frames at lower orders).
  static constexpr int kOrder = 100;
  // The running engine's UISystem, added when missing; null without an engine.
  static UISystem* Ensure();

  // Screen size in pixels: the window's when a RenderSystem runs, else this value
  // (720 x 1280 unless set).
  Vector2 ScreenSize() const;
  void SetScreenSize(Vector2 size) { screen = size; screenSet = true; }

  // Builds the draw lists now (also done every frame); tests read them through DrawLists().
  void BuildDrawLists();
  struct CanvasDraw {
    Canvas* canvas = nullptr;
    int sortingOrder = 0;
    DrawList2D list;
  };
  const std::vector<CanvasDraw>& DrawLists() const { return draws; }

  // Lays out every root canvas (layout is also refreshed on each change and each frame).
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
};

// The screen size the interface uses this frame.
Vector2 UIScreenSize();

}  // namespace engine
