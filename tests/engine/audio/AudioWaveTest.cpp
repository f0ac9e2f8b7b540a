// Renders a short mix through OpenAL Soft's wave-file output and checks the file is not silent.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "tests/engine/audio/AudioTestUtil.h"

using namespace engine;

TEST(AudioWaveOutput, RendersAToneToAFile) {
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
      GTEST_SKIP() << "OpenAL's wave-file output did not open";
    }
    EXPECT_NE(audio->DeviceName(), "null");
    auto* source = GameObject::Create("tone")->AddComponent<AudioSource>();
    source->SetPlayOnAwake(false);
    source->SetClip(audiotest::Tone(0.4f, 440.0f));
    source->Play();
    // The wave output mixes in real time on its own thread.
    for (int i = 0; i < 30; ++i) {
      e.RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }  // closing the device finishes the file

  std::ifstream in(out, std::ios::binary);
  ASSERT_TRUE(in) << "no file written at " << out;
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove_all(dir);
  auto clip = AudioClip::LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), "mix");
  ASSERT_TRUE(clip);
  EXPECT_GT(clip->length(), 0.3f);
  double sum = 0, peak = 0;
  for (float v : clip->Data()) {
    sum += double(v) * v;
    peak = std::max(peak, double(std::fabs(v)));
  }
  double rms = std::sqrt(sum / double(clip->Data().size()));
  EXPECT_GT(rms, 0.02) << "peak " << peak;
  EXPECT_LT(peak, 1.0);
}
