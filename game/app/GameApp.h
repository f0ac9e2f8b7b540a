// GameApp: builds the engine for a run (headless or windowed), loads the first scene and
// runs the frame loop. Main.cpp is only the entry point around it.
#pragma once

#include <memory>

#include "game/app/GameOptions.h"

namespace engine {
class Engine;
class RenderSystem;
}  // namespace engine

namespace game {

// Builds the engine as a run of the game does (systems, service hooks, the window unless
// headless, the stored settings) and loads the first scene; headless runs keep off the
// network. Answers null when the run cannot start, with the exit code in `exitCode`.
// `renderer` (when given) gets the window's renderer, or null. Tests of the shipped game
// start it this way and run its frames themselves.
std::unique_ptr<engine::Engine> StartGame(const GameOptions& options, int& exitCode,
                                          engine::RenderSystem** renderer = nullptr);

// Runs the game with these options; answers the process exit code.
int RunGame(const GameOptions& options);

}  // namespace game
