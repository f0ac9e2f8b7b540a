// The picture tests (run when BP_SHOT_DIR names a folder, under a display): a windowed
// engine's renderer, added in one step.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"

namespace game::test {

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

}  // namespace game::test
