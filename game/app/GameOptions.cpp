/*
 * Turns the command line into a ParseResult with CLI11 and decides whether the program goes on.
 * Most options are bound straight to fields of the result, so a field keeps its struct default
 * when its option is absent. The seed and the window size pass through locals and are copied once
 * the parse has succeeded. Checks on the text run inside the parse; the bot limit and the window
 * size are checked after it in the same try block, so that a bad value of either kind leaves
 * through one handler with exit code 2.
 */
#include "game/app/GameOptions.h"

#include "engine/core/NumberText.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <iostream>

#include "engine/core/SceneManager.h"

namespace game {

std::string GameVersion() { return BP_VERSION; }

namespace {
// "720x1280": two positive numbers of 2 to 5 decimal digits joined by 'x'.
bool ParseSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  auto number = [](std::string_view part, int& out) {
    // At most five digits keep the value below 100000, so it cannot overflow an int. The digit
    // test also refuses signs, spaces and a second 'x': "720x1280x2" leaves "1280x2" for the
    // height.
    if (part.size() < 2 || part.size() > 5 || part.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    // "00" passes the digit test and is refused here, by out > 0.
    return error == std::errc() && end == part.data() + part.size() && out > 0;
  };
  std::string_view view(text);
  // A good width is already written when the height fails, so neither number may be used after a
  // false answer.
  return number(view.substr(0, x), width) && number(view.substr(x + 1), height);
}

// CLI11 reads "0x10" as 16 and "010" as 8; counts and seeds are plain decimal here.
const CLI::Validator kDecimal(
    [](std::string& text) -> std::string {
      // The digit test refuses signs too, so --bots -1 is an error although -1 is the field's
      // default.
      if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return "expected a whole decimal number, got '" + text + "'";
      return {};
    },
    "DECIMAL");

// A finite decimal number in [min, max]: NaN slips through CLI11's range check.
CLI::Validator FiniteRange(double min, double max) {
  // The same text serves the error message and the help. The validator outlives this call, so it
  // captures the limits and this text by value.
  const std::string range = CLI::detail::to_string(min) + " to " + CLI::detail::to_string(max);
  return CLI::Validator(
      [min, max, range](std::string& text) -> std::string {
        std::optional<double> parsed = engine::ParseDouble(text);
        // The 0.0 is only a filler for text that does not parse; the test of `parsed` below
        // refuses that case whatever the limits are.
        const double value = parsed.value_or(0.0);
        if (!parsed || !std::isfinite(value) || !(value >= min && value <= max))
          return "expected a number from " + range + ", got '" + text + "'";
        return {};
      },
      "[" + range + "]");
}
}  // namespace

ParseResult ParseGameOptions(int argc, const char* const* argv) {
  ParseResult result;
  // CLI11 writes through references to these fields while parsing, so `result` must stay where it
  // is until the parse is over.
  GameOptions& o = result.options;
  CLI::App app{"Bike Parkour: ride a bike through stages of parkour worlds.", "bikeparkour"};
  app.set_version_flag("--version", "bikeparkour " + GameVersion());
  app.add_flag("--headless", o.headless, "Run without a window, GPU or sound device");
  app.add_option("--frames", o.frames,
                 "Run this many frames, then exit; 0 (the default) runs until quit: the window is closed, or "
                 "headless, a signal (Ctrl-C) or the end of the autoplay")
      ->check(kDecimal);
  app.add_option("--fixed-dt", o.fixedDt, "Seconds each frame advances by in headless runs")
      ->check(FiniteRange(0.0001, 1.0));
  app.add_option("--max-dt", o.maxDt,
                 "Most seconds of game time one frame advances by (default 1/3); a slower frame slows the game "
                 "down instead of jumping ahead")
      ->check(FiniteRange(0.0001, 1.0));
  app.add_option("--data-dir", o.dataDir, "Folder for the stored settings and caches");
  app.add_option("--scene", o.scene,
                 "Scene to start by name: Main (the default), TestCourse, or a world's name (Main with that world)")
      ->check(CLI::Validator(
          [](std::string& text) -> std::string {
            if (engine::SceneManager::IsSceneName(text)) return {};
            return "a scene is named (letters, digits, '_' and '-'), never given by path: got '" + text + "'";
          },
          "NAME"));
  // Optional, so that "--seed 0" (a seed of 0) differs from no seed at all.
  std::optional<uint32_t> seed;
  app.add_option("--seed", seed, "Seed of the random generator, for repeatable runs")->check(kDecimal);
  std::string window;
  auto* windowOption = app.add_option("--window", window, "Window size as WIDTHxHEIGHT (default 720x1280)");
  app.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (see --frames) and exit");
  app.add_flag("--autoplay", o.autoplay, "Let the autopilot ride");
  app.add_option("--check-address", o.checkAddress, "Address the connectivity check asks (http or https)");
  app.add_flag("--stats", o.stats, "Print frame times, CPU, draw calls, memory and start-up times at exit");
  auto* botsOption = app.add_option("--bots", o.bots, "Number of bots that race (default: the game's own)")->check(kDecimal);

  // Help and version also leave the parse as exceptions, and both types derive from ParseError.
  // Their handlers must stand before the general one, or --help would end as an error with exit
  // code 2.
  try {
    app.parse(argc, argv);
    // Checked here because kDecimal is shared with --frames and --seed, which have no such limit:
    // 128 bots pass, 129 do not.
    if (botsOption->count() > 0 && o.bots > kMaxBots)
      throw CLI::ValidationError("--bots", "expected a number of bots from 0 to " + std::to_string(kMaxBots));
    // Without the option `window` is empty and ParseSize would refuse it; asking the count first
    // keeps the default size.
    if (windowOption->count() > 0) {
      int width = 0, height = 0;
      if (!ParseSize(window, width, height)) throw CLI::ValidationError("--window", "expected WIDTHxHEIGHT, e.g. 720x1280");
      o.windowWidth = width;
      o.windowHeight = height;
    }
  } catch (const CLI::CallForHelp&) {
    std::cout << app.help();
    result.exitCode = 0;
    return result;
  } catch (const CLI::CallForVersion&) {
    std::cout << "bikeparkour " << GameVersion() << "\n";
    result.exitCode = 0;
    return result;
  } catch (const CLI::ParseError& e) {
    std::cerr << "bikeparkour: " << e.what() << "\n"
              << "usage: bikeparkour [--headless] [--frames N] [--fixed-dt S] [--max-dt S] [--data-dir DIR] "
                 "[--scene NAME] [--seed N] [--window WxH] [--screenshot PATH] [--autoplay] [--check-address URL] "
                 "[--stats] [--bots N] (see --help)\n";
    // Options read before the error stay in the result, so callers must look at exitCode before
    // they use them.
    result.exitCode = 2;
    return result;
  }
  o.seed = seed;
  return result;
}

}  // namespace game
