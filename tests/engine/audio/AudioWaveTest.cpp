// Renders short mixes through OpenAL Soft's wave-file output and measures the files: a tone
// is heard, and a loop played and paused before its first mix (as the rider's pedalling is)
// plays once unpaused.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "tests/engine/audio/AudioTestUtil.h"

using namespace engine;

namespace {

// RMS of the interleaved samples between two times.
double Rms(const AudioClip& clip, double from, double to) {
  const auto& d = clip.Data();
  const size_t ch = size_t(clip.channels());
  size_t a = std::min(d.size(), size_t(from * clip.frequency()) * ch), b = std::min(d.size(), size_t(to * clip.frequency()) * ch);
  double sum = 0;
  for (size_t i = a; i < b; ++i) sum += double(d[i]) * d[i];
  return b > a ? std::sqrt(sum / double(b - a)) : 0;
}

}  // namespace

TEST(AudioWaveOutput, RendersAToneToAFile) {
  AudioSource* source = nullptr;
  auto clip = audiotest::RenderToWave(
      [&](Engine&, int frame) {
        if (frame != 0) return;
        source = GameObject::Create("tone")->AddComponent<AudioSource>();
        source->SetPlayOnAwake(false);
        source->SetClip(audiotest::Tone(0.4f, 440.0f));
        source->Play();
      },
      30);
  if (!clip) GTEST_SKIP() << "OpenAL's wave-file output did not open";
  EXPECT_GT(clip->length(), 0.3f);
  double peak = 0;
  for (float v : clip->Data()) peak = std::max(peak, double(std::fabs(v)));
  EXPECT_GT(Rms(*clip, 0, clip->length()), 0.02) << "peak " << peak;
  EXPECT_LT(peak, 1.0);
}

TEST(AudioWaveOutput, ALoopPausedBeforeItsFirstMixPlaysWhenUnpaused) {
  AudioSource* source = nullptr;
  bool playingAfterUnpause = false;
  auto clip = audiotest::RenderToWave(
      [&](Engine&, int frame) {
        if (frame == 0) {
          source = GameObject::Create("loop")->AddComponent<AudioSource>();
          source->SetPlayOnAwake(false);
          source->SetClip(audiotest::Tone(0.25f, 330.0f));
          source->SetLoop(true);
          source->Play();
          source->Pause();  // in the same frame, before the system mixed it
        }
        if (frame == 15) source->UnPause();
        if (frame == 40) playingAfterUnpause = source->isPlaying();
      },
      45);
  if (!clip) GTEST_SKIP() << "OpenAL's wave-file output did not open";
  EXPECT_TRUE(playingAfterUnpause);
  // Silent while paused; the tone (RMS 0.35 at full level) once unpaused.
  EXPECT_LT(Rms(*clip, 0.0, 0.2), 0.001);
  EXPECT_GT(Rms(*clip, 0.5, 0.8), 0.1);
}
