// bikeparkour: the game's entry point.
#include "engine/storage/PlayerPrefs.h"
#include "game/app/GameApp.h"
#include "game/app/GameOptions.h"

int main(int argc, char** argv) {
  game::ParseResult parsed = game::ParseGameOptions(argc, argv);
  if (parsed.exitCode) return *parsed.exitCode;
  const int code = game::RunGame(parsed.options);
  // After the engine is gone, so that the last writes of its objects are in: what the file
  // has not taken yet is written now, or kept beside it for the next start.
  engine::PlayerPrefs::CloseDefault();
  return code;
}
