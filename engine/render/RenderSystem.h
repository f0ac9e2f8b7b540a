// RenderSystem: the window, the GL 3.3 context (WebGL 2 in the browser) and the frame. Added to the Engine only in
// windowed runs (headless runs never make one, so nothing touches GL there).
//
// Each frame (Render phase): shadow map of the sun around the main camera's view, then
// cameras with a target texture into their RenderTexture, then the screen's cameras: opaque
// renderers front to back, the sky where none covers it, transparent ones back to front, 3D
// texts; then the 2D overlays submitted for this frame in ascending sortingOrder. How many
// samples, shadow texels and scene pixels it draws with is chosen for the renderer in use
// (ChooseQuality).
//
// The window's events are left to the input system; its size is read back every frame.
// The window itself is the platform's (detail/GlWindow.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Draw2D.h"

namespace engine {

struct RenderConfig {
  int width = 720;
  int height = 1280;
  bool vsync = true;
  std::string title = "Bike Parkour";
  bool hidden = false;
  bool resizable = true;
  // Multisampling of the scene buffer (0 or 1 for none). -1 chooses for the renderer: 4 on
  // a GPU, none on a software renderer, where 4 samples double the cost of a frame.
  int msaaSamples = -1;
  // Edge of the square shadow map in texels. -1 chooses for the renderer: 2048 on a GPU, 1024
  // on a software renderer.
  int shadowMapSize = -1;
  // Shadow-map lookups per pixel: 9 (a 3x3 filter) or 1 (one filtered compare, 2x2 texels).
  // -1 chooses for the renderer: 9 on a GPU, 1 on a software renderer.
  int shadowFilterTaps = -1;
  // How far from the camera shadows reach, metres.
  float shadowDistance = 60.0f;
  // The 3D scene's buffer size relative to the window (0.25 to 1); the interface is always
  // drawn at the window's size. -1 chooses for the renderer: 1 on a GPU, 0.75 on a software
  // renderer, where the cost of a frame grows with its pixels. Without multisampling only.
  float sceneScale = -1.0f;
};

// What a renderer of this config draws with, once the GPU is known.
struct RenderQuality {
  int samples = 0;
  int shadowMapSize = 2048;
  int shadowTaps = 9;
  float sceneScale = 1.0f;
};
RenderQuality ChooseQuality(const RenderConfig& config, bool softwareRenderer);

class RenderSystem : public EngineSystem {
 public:
  // Opens the window and the context. On failure logs why and returns nullptr (the
  // caller then runs without a window).
  static std::unique_ptr<RenderSystem> Create(const RenderConfig& config = {});
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  // The RenderSystem of the running engine, or null (headless).
  static RenderSystem* Current();

  void Render() override;

  // Draws `list` over the 3D scene in this frame only. Lists with a lower sortingOrder
  // draw first; equal orders keep submission order. The list is copied.
  void SubmitOverlay(const DrawList2D& list, int sortingOrder = 0);

  // Writes the last rendered frame as a PNG (top row first). False, with a log line,
  // before the first frame or when the file cannot be written. After the frame was shown it
  // may be drawn again (unchanged, not shown) to be read.
  bool SaveScreenshot(const std::string& pngPath);
  // Writes the next rendered frame instead (for callers that run before Render).
  void RequestScreenshot(const std::string& pngPath) { pendingScreenshot = pngPath; }

  // Draw calls issued by the last frame (shadow, sky, meshes, texts and overlays).
  int lastDrawCalls() const { return drawCalls; }
  // Renderers drawn in the main pass last frame (after culling).
  int lastVisibleRenderers() const { return visibleRenderers; }
  int framesRendered() const { return frameCount; }

  const RenderConfig& config() const { return cfg; }
  // Size of the drawable in pixels.
  int width() const;
  int height() const;
  // SDL's id of the window, for matching window events.
  unsigned windowId() const;
  // The GL renderer string ("llvmpipe ..." under Xvfb).
  const std::string& rendererName() const;
  // True on a renderer that draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader).
  bool softwareRenderer() const;
  // Samples per pixel of the scene buffer in use (0: none).
  int multisampling() const;
  // What this renderer draws with (chosen by ChooseQuality at creation).
  const RenderQuality& quality() const;
  // Size of the 3D scene's buffer in pixels (the drawable's, scaled by quality().sceneScale).
  int sceneWidth() const;
  int sceneHeight() const;

  struct Impl;

 private:
  explicit RenderSystem(const RenderConfig& config);
  // Draws the frame into the window's back buffer (and the resolve copy), without showing it.
  void DrawFrame();

  RenderConfig cfg;
  std::unique_ptr<Impl> impl;
  std::string pendingScreenshot;
  int drawCalls = 0;
  int visibleRenderers = 0;
  int frameCount = 0;
};

}  // namespace engine
