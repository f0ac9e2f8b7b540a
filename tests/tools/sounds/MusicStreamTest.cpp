// Streamed clips played through OpenAL Soft's wave-file output: a loop's file holds the decoded
// clip over and over, with no gap, click or drift where the stream wraps or a buffer ends; a
// clip that does not loop plays once and its source stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "tests/engine/audio/AudioTestUtil.h"
#include "tools/sounds/Music.h"

using namespace engine;

namespace {

// A mono clip of whole cycles of a chord pulsing twice a second, written as the music ships.
std::shared_ptr<AudioClip> StreamedChord(double seconds) {
  synth::Sound sound{"chord", 1, std::vector<float>(size_t(seconds * synth::kRate))};
  for (size_t i = 0; i < sound.samples.size(); ++i) {
    const double t = double(i) / synth::kRate;
    sound.samples[i] = float((0.25 * std::sin(2 * synth::kPi * 220 * t) + 0.15 * std::sin(2 * synth::kPi * 331 * t)) *
                             (0.6 + 0.4 * std::cos(2 * synth::kPi * 2 * t)));
  }
  auto path = std::filesystem::temp_directory_path() / ("bp_stream_" + std::to_string(::getpid()) + ".ogg");
  if (!synth::WriteOgg(sound, path.string(), synth::kMusicQuality)) return nullptr;
  auto clip = AudioClip::Load(path.string());
  std::filesystem::remove(path);
  return clip && clip->streamed() ? clip : nullptr;
}

}  // namespace

TEST(MusicStream, ALoopingStreamPlaysTheClipOverAndOverWithoutASeam) {
  // One second: several wraps in a few seconds.
  auto clip = StreamedChord(1.0);
  ASSERT_TRUE(clip);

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

TEST(MusicStream, AStreamThatDoesNotLoopPlaysOnceAndStops) {
  auto clip = StreamedChord(0.5);
  ASSERT_TRUE(clip);
  AudioSource* source = nullptr;
  bool playingEarly = false, playingLate = true;
  auto mix = audiotest::RenderToWave(
      [&](Engine&, int frame) {
        if (frame == 0) {
          source = GameObject::Create("jingle")->AddComponent<AudioSource>();
          source->SetPlayOnAwake(false);
          source->SetClip(clip);
          source->Play();
        }
        if (frame == 5) playingEarly = source->isPlaying();
        if (frame == 79) playingLate = source->isPlaying();
      },
      80);
  if (!mix) GTEST_SKIP() << "OpenAL's wave-file output did not open";
  EXPECT_TRUE(playingEarly);
  EXPECT_FALSE(playingLate) << "the source still plays long after its clip ended";
  // Sound for the clip's half second from where it starts, then silence to the end.
  const auto& got = mix->Data();
  const size_t ch = size_t(mix->channels());
  size_t start = 0;
  while (start < got.size() && got[start] == 0) start += ch;
  const size_t end = start + size_t(clip->samples()) * ch;
  ASSERT_LT(end, got.size());
  double during = 0, after = 0;
  for (size_t i = start; i < end; ++i) during = std::max(during, double(std::fabs(got[i])));
  for (size_t i = end + 64 * ch; i < got.size(); ++i) after = std::max(after, double(std::fabs(got[i])));
  EXPECT_GT(during, 0.1);
  EXPECT_LT(after, 1e-4);
}
