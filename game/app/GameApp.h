// GameApp: builds the engine for a run (headless or windowed), loads the first scene and
// runs the frame loop. Main.cpp is only the entry point around it.
#pragma once

#include "game/app/GameOptions.h"

namespace game {

// Runs the game with these options; answers the process exit code.
int RunGame(const GameOptions& options);

}  // namespace game
