// Command-line options of the game binary.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace game {

// The most bots --bots accepts.
inline constexpr int kMaxBots = 128;

struct GameOptions {
  bool headless = false;
  int frames = 0;            // 0: run until quit (window closed; headless: a signal or the autoplay's end)
  double fixedDt = 1.0 / 60.0;
  double maxDt = 1.0 / 3.0;
  std::string dataDir;
  std::string scene;
  std::optional<uint32_t> seed;
  int windowWidth = 720;
  int windowHeight = 1280;
  std::string screenshot;
  bool autoplay = false;
  // Address the connectivity check asks (empty: the game's public page).
  std::string checkAddress;
  // Print the run's performance figures at exit (see RunStats.h).
  bool stats = false;
  // Bots that race; -1: the first scene's own numbers.
  int bots = -1;
  // Not on the command line: a headless run that still sends its sound to the device, for
  // tests that render the game's mix to a file.
  bool soundDevice = false;
  // Not on the command line: a windowed run on the headless clock (fixedDt a frame), so that
  // pictures of a scripted run show what the headless run of it does.
  bool fixedClockInWindow = false;
};

struct ParseResult {
  // Set when the program should stop now with this exit code (help, version, a bad option).
  std::optional<int> exitCode;
  GameOptions options;
};

// Parses argv; help and version print to stdout, a bad option prints an error and a usage
// line to stderr and answers exit code 2.
ParseResult ParseGameOptions(int argc, const char* const* argv);
std::string GameVersion();

}  // namespace game
