// soundgen: writes the game's sounds and prints their measurements. Effects are 16-bit WAV
// (short, and ready to play without decoding); the music is Ogg Vorbis, a tenth of the size.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>

#include "tools/sounds/Music.h"
#include "tools/sounds/Sounds.h"

int main(int argc, char** argv) {
  CLI::App app{"Renders the game's sound effects and music"};
  std::string out = "Sounds";
  float quality = synth::kMusicQuality;
  app.add_option("--out", out, "folder to write the sound files into");
  app.add_option("--music-quality", quality, "Vorbis quality of the music, -0.1 to 1.0")->check(CLI::Range(-0.1f, 1.0f));
  CLI11_PARSE(app, argc, argv);

  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  int failures = 0;
  for (const synth::Sound& s : synth::RenderAll()) {
    const bool music = synth::IsWorldTrack(s.name);
    std::string path = out + "/" + s.name + (music ? ".ogg" : ".wav");
    synth::Stats st = synth::Measure(s);
    bool ok = music ? synth::WriteOgg(s, path, quality) : synth::WriteWav(s, path);
    std::printf("%-13s %6.2f s  %d ch  peak %6.1f dBFS  rms %6.1f dBFS  clipped %d  %7.0f KiB%s\n", s.name.c_str(),
                st.seconds, s.channels, synth::ToDb(st.peak), synth::ToDb(st.rms), st.clipped,
                ok ? double(std::filesystem::file_size(path, ec)) / 1024 : 0.0, ok ? "" : "  WRITE FAILED");
    if (!ok || st.clipped > 0 || st.rms <= 0) ++failures;
  }
  if (failures) std::fprintf(stderr, "soundgen: %d sound(s) failed; see above\n", failures);
  return failures ? 1 : 0;
}
