// The music's cost: loading a world's track as a wave file against as Ogg Vorbis (what a world
// load pays per track), and decoding a second of the streamed track (what playing it costs).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tools/sounds/Music.h"

namespace {

// The meadow's track written both ways, once.
const std::string& TrackFile(bool ogg) {
  static const auto files = [] {
    auto dir = std::filesystem::temp_directory_path() / ("bp_audio_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const synth::Sound track = synth::RenderWorldTracks().front();
    std::pair<std::string, std::string> paths{(dir / "track.wav").string(), (dir / "track.ogg").string()};
    synth::WriteWav(track, paths.first);
    synth::WriteOgg(track, paths.second, synth::kMusicQuality);
    std::atexit([] {
      std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("bp_audio_bench_" + std::to_string(::getpid())));
    });
    return paths;
  }();
  return ogg ? files.second : files.first;
}

void BM_LoadTrack(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const std::string& path = TrackFile(state.range(0) == 1);
  state.SetLabel(state.range(0) == 1 ? "ogg" : "wav");
  for (auto _ : state) benchmark::DoNotOptimize(engine::AudioClip::Load(path));
  state.counters["file_KiB"] = double(std::filesystem::file_size(path)) / 1024;
}
BENCHMARK(BM_LoadTrack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One second of the track decoded in the backend's buffer-sized reads, wrapping at the end.
void BM_StreamOneSecond(benchmark::State& state) {
  auto clip = engine::AudioClip::Load(TrackFile(true));
  auto reader = clip->OpenStream();
  std::vector<int16_t> pcm(16384 * 2);
  for (auto _ : state) {
    for (int left = clip->frequency(); left > 0;) {
      const int n = reader->Read(std::span(pcm).first(size_t(std::min(left, 16384) * 2)));
      if (n == 0) reader->Seek(0);
      left -= n;
    }
  }
}
BENCHMARK(BM_StreamOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
