// GlWindow: the platform's window and its GL context, for RenderSystem. One back end per
// platform: an SDL window on the desktop (GlWindowSdl.cpp), the page's canvas in the browser
// (GlWindowWeb.cpp). Nothing here outlives the RenderSystem that owns it.
#pragma once

#include <memory>

namespace engine {
struct RenderConfig;
}

namespace engine::render_detail {

class GlWindow {
 public:
  GlWindow();
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  // Opens the window and makes its context current; false, with a log line saying why.
  bool Open(const RenderConfig& config);
  void Close();
  bool IsOpen() const;

  void MakeCurrent();
  // The drawable's size in pixels. In the browser the canvas first takes the size it is
  // shown at times the device pixel ratio, so it follows the window.
  void DrawableSize(int& width, int& height);
  // Shows the frame just drawn into the default framebuffer.
  void Present();
  // The window's id in the platform's events (0 without one).
  unsigned Id() const;
  float Dpi() const;
  int RefreshRate() const;
  // Hands Screen the platform's full-screen and sleep switches.
  void InstallScreenBackend();

  // The first line of every shader: the GLSL dialect of this platform's context.
  static const char* ShaderVersionLine();

 private:
  struct Native;
  std::unique_ptr<Native> native;
};

}  // namespace engine::render_detail
