// The game's command line: the input split at NUL bytes into arguments.
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/GameOptions.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::ostringstream sink;
  // The static initialiser redirects both streams once, on the first input, and they stay
  // redirected for later ones.
  static const bool quiet = [] {
    std::cout.rdbuf(sink.rdbuf());
    std::cerr.rdbuf(sink.rdbuf());
    return true;
  }();
  (void)quiet;
  // Emptied for each input, so output does not pile up over a long run.
  sink.str({});

  std::vector<std::string> args{"bikeparkour"};
  std::string current;
  for (size_t i = 0; i < size && args.size() < 64; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  // A trailing NUL ends one argument and starts an empty one: "a\0" gives "a" and "", while "a\0b"
  // gives "a" and "b".
  if (!current.empty() || (size > 0 && data[size - 1] == 0)) args.push_back(current);
  std::vector<const char*> argv;
  // These pointers borrow from args, which must stay unchanged until parsing is done.
  for (const std::string& a : args) argv.push_back(a.c_str());

  game::ParseResult result = game::ParseGameOptions(static_cast<int>(argv.size()), argv.data());
  if (!result.exitCode) {
    const game::GameOptions& o = result.options;
    fuzz::Expect(o.fixedDt >= 0.0001 && o.fixedDt <= 1.0);
    fuzz::Expect(o.windowWidth > 0 && o.windowHeight > 0);
    fuzz::Expect(o.frames >= 0);
  } else {
    fuzz::Expect(*result.exitCode == 0 || *result.exitCode == 2);
  }
  return 0;
}
