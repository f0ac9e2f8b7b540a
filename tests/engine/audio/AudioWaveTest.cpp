// Renders short mixes through OpenAL Soft's wave-file output and measures the files: a tone
// is heard, and a loop played and paused before its first mix (as the rider's pedalling is)
// plays once unpaused.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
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

// Runs `play` in an engine whose sound goes to a wave file, with `frames` frames of about
// 20 ms of real time each (the wave output mixes in real time on its own thread), and answers
// the file as a clip; null when OpenAL's wave output does not open (the test then skips).
std::shared_ptr<AudioClip> RenderToWave(const std::function<void(Engine&, int frame)>& play, int frames) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("bp_audio_wave_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path out = dir / "mix.wav", conf = dir / "alsoft.conf";
  std::ofstream(conf) << "[general]\ndrivers=wave\n[wave]\nfile=" << out.string() << "\n";
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  {
    Engine e;
    auto* audio = static_cast<AudioSystem*>(e.AddSystem(std::make_unique<AudioSystem>(AudioSystemConfig{.headless = false})));
    if (!audio->HasDevice()) {
      fs::remove_all(dir);
      return nullptr;
    }
    EXPECT_NE(audio->DeviceName(), "null");
    for (int i = 0; i < frames; ++i) {
      play(e, i);
      e.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }  // closing the device finishes the file
  std::ifstream in(out, std::ios::binary);
  EXPECT_TRUE(in) << "no file written at " << out;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  return AudioClip::LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), "mix");
}

}  // namespace

TEST(AudioWaveOutput, RendersAToneToAFile) {
  AudioSource* source = nullptr;
  auto clip = RenderToWave(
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
  auto clip = RenderToWave(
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
