// bikeparkour: the game's entry point.
#include "game/app/GameApp.h"
#include "game/app/GameOptions.h"

int main(int argc, char** argv) {
  game::ParseResult parsed = game::ParseGameOptions(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  return game::RunGame(parsed.options);
}
