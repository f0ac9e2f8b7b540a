// A headless engine for the game's tests: input and physics in the frame, the console quiet,
// and stored settings (and the analytics log) in a folder of this test process.
#pragma once

#include <unistd.h>  // Required for: getpid (parallel test processes keep apart)

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/storage/DataFolder.h"

namespace game::test {

inline std::unique_ptr<engine::Engine> MakeGameTestEngine(const std::string& folder) {
  engine::Log::SetConsoleEnabled(false);
  engine::DataFolder::Set(::testing::TempDir() + folder + "-" + std::to_string(getpid()));
  auto eng = std::make_unique<engine::Engine>();
  eng->AddSystem(std::make_unique<engine::InputSystem>(), engine::SystemOrder::Input);
  eng->AddSystem(std::make_unique<engine::PhysicsSystem>(), engine::SystemOrder::Physics);
  return eng;
}

}  // namespace game::test
