// The picture tests write PNGs to be looked at by eye: their folder and a window renderer. They
// run only when BP_SHOT_DIR names a folder, under a display (Xvfb will do), and are skipped
// otherwise:
//   BP_SHOT_DIR=/tmp/shots LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 720x1280x24"
//     build/release/tests/<layer>/<binary> --gtest_filter='...Shot*'   (one command line)
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace bptest {

// The folder BP_SHOT_DIR names; empty when it is unset or empty.
inline std::string ShotDir() {
  const char* dir = std::getenv("BP_SHOT_DIR");
  return dir ? dir : "";
}

// Adds a window renderer to `eng` (made with EngineConfig::headless false) at `order`; null
// when no window opens.
inline engine::RenderSystem* AddWindowRenderer(engine::Engine& eng,
                                              engine::SystemOrder order = engine::SystemOrder::Render) {
  auto created = engine::RenderSystem::Create({});
  if (!created) return nullptr;
  engine::RenderSystem* renderer = created.get();
  eng.AddSystem(std::move(created), order);
  return renderer;
}

}  // namespace bptest

// In a test body or a fixture's SetUp: sets the std::string `dir` to the pictures' folder, or
// skips the test when BP_SHOT_DIR names none.
#define BP_SHOT_DIR_OR_SKIP(dir)               \
  if (((dir) = ::bptest::ShotDir()).empty()) \
  GTEST_SKIP() << "set BP_SHOT_DIR (and run under a display) to write the pictures"
