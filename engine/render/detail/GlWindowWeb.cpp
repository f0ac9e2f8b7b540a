#include "engine/render/detail/GlWindow.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine::render_detail {

namespace {

constexpr const char* kCanvas = "#canvas";

}  // namespace

struct GlWindow::Native {
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
};

GlWindow::GlWindow() : native(std::make_unique<Native>()) {}
GlWindow::~GlWindow() { Close(); }

// WebGL 2 speaks GLSL ES 3.00, which wants the precisions the desktop dialect implies.
const char* GlWindow::ShaderVersionLine() {
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
}

bool GlWindow::Open(const RenderConfig&) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  attributes.alpha = EM_FALSE;
  // The cameras draw into a buffer of their own: the canvas holds colour alone.
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  // The renderer multisamples its own scene buffer.
  attributes.antialias = EM_FALSE;
  attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  native->context = emscripten_webgl_create_context(kCanvas, &attributes);
  if (native->context <= 0) {
    Log::Error(Str("RenderSystem: no WebGL 2 context on the page's ", kCanvas, " (error ", native->context,
                   "); the browser needs WebGL 2 switched on"));
    native->context = 0;
    return false;
  }
  emscripten_webgl_make_context_current(native->context);
  return true;
}

void GlWindow::Close() {
  if (native->context) emscripten_webgl_destroy_context(native->context);
  native->context = 0;
}

bool GlWindow::IsOpen() const { return native->context != 0; }
void GlWindow::MakeCurrent() { emscripten_webgl_make_context_current(native->context); }

void GlWindow::DrawableSize(int& width, int& height) {
  double cssWidth = 0, cssHeight = 0;
  emscripten_get_element_css_size(kCanvas, &cssWidth, &cssHeight);
  const double ratio = std::max(0.25, emscripten_get_device_pixel_ratio());
  width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
  height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
  int current = 0, currentHeight = 0;
  emscripten_get_canvas_element_size(kCanvas, &current, &currentHeight);
  if (current != width || currentHeight != height) emscripten_set_canvas_element_size(kCanvas, width, height);
}

// The browser shows what was drawn when the animation frame's callback returns.
void GlWindow::Present() {}
unsigned GlWindow::Id() const { return native->context ? 1u : 0u; }
float GlWindow::Dpi() const { return static_cast<float>(96.0 * emscripten_get_device_pixel_ratio()); }
// Pages are not told the display's rate; animation frames follow it.
int GlWindow::RefreshRate() const { return 0; }

// The page's layout decides the canvas size, and the screen's wake lock is Application's
// (SetKeepScreenAwake), so neither switch has anything to do here.
void GlWindow::InstallScreenBackend() {
  Screen::SetBackend([](int, int, bool) {}, [](int) {});
}

}  // namespace engine::render_detail
