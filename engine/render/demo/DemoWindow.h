// Shared by the demo programs (render, canvas, screens): their window options and the window.
#pragma once

#include <CLI/CLI.hpp>  // Required for: the shared options
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"

namespace engine::demo {

struct DemoOptions {
  std::string screenshot;
  std::string window = "720x1280";
  int frames = 1;
};

inline void AddDemoOptions(CLI::App& app, DemoOptions& options) {
  app.add_option("--screenshot", options.screenshot, "write a PNG of the last frame and exit");
  app.add_option("--frames", options.frames, "frames to render (with --screenshot)")->check(CLI::PositiveNumber);
  app.add_option("--window", options.window, "window size WxH");
}

// The window of the options (vsync only when not taking a screenshot); false and a log line
// for a bad --window.
inline bool DemoRenderConfig(const DemoOptions& options, const char* program, RenderConfig& cfg) {
  if (std::sscanf(options.window.c_str(), "%dx%d", &cfg.width, &cfg.height) != 2 || cfg.width <= 0 ||
      cfg.height <= 0) {
    Log::Error(Str(program, ": --window wants WxH, got '", options.window, "'"));
    return false;
  }
  cfg.vsync = options.screenshot.empty();
  return true;
}

// Opens the window and adds its renderer to the engine; null when no window opens (logged).
inline RenderSystem* AddDemoRenderer(Engine& engine, const RenderConfig& cfg) {
  auto renderer = RenderSystem::Create(cfg);
  if (!renderer) return nullptr;
  RenderSystem* raw = renderer.get();
  engine.AddSystem(std::move(renderer), engine::SystemOrder::Render);
  return raw;
}

}  // namespace engine::demo
