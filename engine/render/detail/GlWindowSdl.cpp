/*
 * Implements GlWindow on the desktop with an SDL window and an OpenGL 3.3 core context. Open
 * acquires the video subsystem, the window and the context in that order, recording each in Native
 * as it succeeds. Close releases them in reverse, so it also cleans up after an Open that stopped
 * halfway. The other methods work on the same handles, and drawing needs a successful Open first.
 */
#include "engine/render/detail/GlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"

namespace engine::render_detail {

struct GlWindow::Native {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  // True while this object holds a count on SDL's video subsystem, so Close gives back only what
  // Open took.
  bool video = false;
};

GlWindow::GlWindow() : native(std::make_unique<Native>()) {}
GlWindow::~GlWindow() { Close(); }

const char* GlWindow::ShaderVersionLine() { return "#version 330 core\n"; }

// A failed step returns at once and leaves what was already acquired in Native; Close or the
// destructor releases it.
bool GlWindow::Open(const RenderConfig& cfg) {
  Native& n = *native;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::Error(Str("RenderSystem: cannot start SDL video (", SDL_GetError(),
                   "); is DISPLAY set? Run headless or under xvfb-run"));
    return false;
  }
  n.video = true;
  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The cameras draw into a buffer of their own: the window holds colour alone.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (cfg.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= cfg.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  n.window = SDL_CreateWindow(cfg.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, cfg.width), std::max(1, cfg.height), flags);
  if (!n.window) {
    Log::Error(Str("RenderSystem: cannot open a ", cfg.width, " x ", cfg.height, " window: ", SDL_GetError()));
    return false;
  }
  n.context = SDL_GL_CreateContext(n.window);
  if (!n.context) {
    Log::Error(Str("RenderSystem: no OpenGL 3.3 core context: ", SDL_GetError(),
                   "; try LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer"));
    return false;
  }
  SDL_GL_MakeCurrent(n.window, n.context);
  if (cfg.vsync) {
    // -1 asks for adaptive vsync, which shows a late frame at once; drivers without it refuse, and
    // plain vsync is used.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  } else {
    SDL_GL_SetSwapInterval(0);
  }
  return true;
}

// The context goes before its window. Each handle is cleared once released, so a second call does
// nothing.
void GlWindow::Close() {
  Native& n = *native;
  if (n.context) {
    SDL_GL_DeleteContext(n.context);
    n.context = nullptr;
  }
  if (n.window) {
    SDL_DestroyWindow(n.window);
    n.window = nullptr;
  }
  if (n.video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  n.video = false;
}

bool GlWindow::IsOpen() const { return native->context != nullptr; }
void GlWindow::MakeCurrent() { SDL_GL_MakeCurrent(native->window, native->context); }
// Pixels, not window units: on a high-DPI display at 2x, a 720 x 1280 window can give 1440 x 2560.
void GlWindow::DrawableSize(int& width, int& height) { SDL_GL_GetDrawableSize(native->window, &width, &height); }
void GlWindow::Present() { SDL_GL_SwapWindow(native->window); }
unsigned GlWindow::Id() const { return native->window ? SDL_GetWindowID(native->window) : 0; }

float GlWindow::Dpi() const {
  float ddpi = 0.0f;
  int display = SDL_GetWindowDisplayIndex(native->window);
  // A failed display lookup gives -1, which becomes display 0; if the DPI is unknown, 96 stands
  // in.
  if (SDL_GetDisplayDPI(std::max(0, display), &ddpi, nullptr, nullptr) != 0) ddpi = 96.0f;
  return ddpi;
}

// 0 means the rate is unknown.
int GlWindow::RefreshRate() const {
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(native->window);
  return SDL_GetCurrentDisplayMode(std::max(0, display), &mode) == 0 ? mode.refresh_rate : 0;
}

// The callback captures the window handle itself, so call this after Open.
void GlWindow::InstallScreenBackend() {
  SDL_Window* window = native->window;
  Screen::SetBackend(
      [window](int width, int height, bool full) {
        // Full screen is left first, so the new size applies to an ordinary window.
        SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        if (!full) SDL_SetWindowSize(window, width, height);
      },
      [](int sleep) {
        if (sleep == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
        else SDL_EnableScreenSaver();
      });
  // Applies a never-sleep choice made before this back end was installed.
  if (Screen::sleepTimeout() == SleepTimeout::NeverSleep) SDL_DisableScreenSaver();
}

}  // namespace engine::render_detail
