// soundgen: writes the game's sounds as 16-bit WAV files and prints their measurements.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "tools/sounds/Sounds.h"

int main(int argc, char** argv) {
  CLI::App app{"Renders the game's sound effects and music"};
  std::string out = "Sounds";
  app.add_option("--out", out, "folder to write the WAV files into");
  CLI11_PARSE(app, argc, argv);

  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  int failures = 0;
  for (const synth::Sound& s : synth::RenderAll()) {
    std::string path = out + "/" + s.name + ".wav";
    synth::Stats st = synth::Measure(s);
    bool ok = synth::WriteWav(s, path);
    std::printf("%-12s %6.2f s  %d ch  peak %6.1f dBFS  rms %6.1f dBFS  clipped %d%s\n", s.name.c_str(), st.seconds,
                s.channels, synth::ToDb(st.peak), synth::ToDb(st.rms), st.clipped, ok ? "" : "  WRITE FAILED");
    if (!ok || st.clipped > 0 || st.rms <= 0) ++failures;
  }
  if (failures) std::fprintf(stderr, "soundgen: %d sound(s) failed; see above\n", failures);
  return failures ? 1 : 0;
}
