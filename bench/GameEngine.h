// The engine systems the game adds, headless: input, physics, tweens and silent audio.
#pragma once

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/tween/TweenSystem.h"

namespace bench {

inline std::unique_ptr<engine::Engine> GameEngine() {
  auto eng = std::make_unique<engine::Engine>();
  eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
  eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
  engine::TweenSystem::Install(*eng);
  eng->AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioSystemConfig{true}), engine::SystemOrder::Audio);
  return eng;
}

}  // namespace bench
