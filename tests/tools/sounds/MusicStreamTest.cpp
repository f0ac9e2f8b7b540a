// A streamed loop played through OpenAL Soft's wave-file output: the file holds the decoded
// clip over and over, with no gap, click or drift where the stream wraps or a buffer ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tools/sounds/Music.h"

using namespace engine;

TEST(MusicStream, ALoopingStreamPlaysTheClipOverAndOverWithoutASeam) {
  // A one-second mono loop (whole cycles of a chord, pulsing twice) written as the music ships:
  // several wraps in a few seconds.
  synth::Sound loop{"loop", 1, std::vector<float>(size_t(synth::kRate))};
  for (size_t i = 0; i < loop.samples.size(); ++i) {
    const double t = double(i) / synth::kRate;
    loop.samples[i] = float((0.25 * std::sin(2 * synth::kPi * 220 * t) + 0.15 * std::sin(2 * synth::kPi * 331 * t)) *
                            (0.6 + 0.4 * std::cos(2 * synth::kPi * 2 * t)));
  }
  auto path = std::filesystem::temp_directory_path() / ("bp_stream_" + std::to_string(::getpid()) + ".ogg");
  ASSERT_TRUE(synth::WriteOgg(loop, path.string(), synth::kMusicQuality));
  auto clip = AudioClip::Load(path.string());
  std::filesystem::remove(path);
  ASSERT_TRUE(clip && clip->streamed());

  AudioSource* source = nullptr;
  float maxTime = 0;
  bool playing = false;
  auto mix = audiotest::RenderToWave(
      [&](Engine&, int frame) {
        if (frame == 0) {
          source = GameObject::Create("music")->AddComponent<AudioSource>();
          source->SetPlayOnAwake(false);
          source->SetClip(clip);
          source->SetLoop(true);
          source->Play();
        }
        maxTime = std::max(maxTime, source->time());
        playing = source->isPlaying();
      },
      175);
  if (!mix) GTEST_SKIP() << "OpenAL's wave-file output did not open";
  EXPECT_TRUE(playing);
  EXPECT_LT(maxTime, clip->length()) << "the play position wraps with the loop";
  ASSERT_EQ(mix->frequency(), clip->frequency());

  // The file's left channel against the clip repeated, from where the sound starts (the device
  // writes exact silence before), with the gain the mixer's panning gives a centred sound.
  const auto& want = clip->Data();
  const auto& got = mix->Data();
  const size_t ch = size_t(mix->channels()), n = want.size();
  size_t start = 0;
  while (start < got.size() && got[start] == 0) start += ch;
  const size_t frames = std::min(got.size() / ch - start / ch, size_t(mix->frequency()) * 3);
  ASSERT_GT(frames, n * 2) << "fewer than two loops in the file";
  double best = 1e9, gain = 0;
  size_t lag = 0;
  for (size_t back = 0; back < 4 && back * ch <= start; ++back) {  // the first samples may be silent themselves
    const size_t from = start / ch - back;
    double xy = 0, xx = 0;
    for (size_t i = 0; i < frames; ++i) {
      xy += double(got[(from + i) * ch]) * want[i % n];
      xx += double(want[i % n]) * want[i % n];
    }
    const double g = xy / xx;
    double worst = 0;
    for (size_t i = 0; i < frames; ++i) worst = std::max(worst, std::fabs(got[(from + i) * ch] - g * want[i % n]));
    if (worst < best) best = worst, gain = g, lag = from;
  }
  std::printf("streamed loop: %zu frames from frame %zu, gain %.3f, largest difference %.5f\n", frames, lag, gain, best);
  EXPECT_GT(gain, 0.3);
  EXPECT_LT(best, 0.01) << "the played stream leaves the clip somewhere (a gap or a repeat)";
}
