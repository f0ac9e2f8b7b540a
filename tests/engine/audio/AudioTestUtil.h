// Clips made in code for the audio tests, and mixes rendered to a file.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"

namespace audiotest {

inline std::shared_ptr<engine::AudioClip> Tone(float seconds, float freq = 440.0f, int channels = 1, int rate = 44100) {
  int frames = int(seconds * float(rate));
  auto clip = engine::AudioClip::Create("tone", frames, channels, rate);
  std::vector<float> data(size_t(frames) * size_t(channels));
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      data[size_t(i * channels + c)] = 0.5f * std::sin(2.0f * 3.14159265f * freq * float(i) / float(rate));
  clip->SetData(data);
  return clip;
}

// Runs `play` in an engine whose sound goes to a wave file, with `frames` frames of about
// 20 ms of real time each (the wave output mixes in real time on its own thread), and answers
// the file as a clip; null when OpenAL's wave output does not open (the test then skips).
inline std::shared_ptr<engine::AudioClip> RenderToWave(const std::function<void(engine::Engine&, int frame)>& play, int frames) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("bp_audio_wave_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path out = dir / "mix.wav", conf = dir / "alsoft.conf";
  // At the clips' own rate, so that the file holds their samples unresampled.
  std::ofstream(conf) << "[general]\ndrivers=wave\nfrequency=44100\n[wave]\nfile=" << out.string() << "\n";
  ::setenv("ALSOFT_CONF", conf.c_str(), 1);
  {
    engine::Engine e;
    auto* audio = static_cast<engine::AudioSystem*>(e.AddSystem(std::make_unique<engine::AudioSystem>(engine::AudioSystemConfig{.headless = false})));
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
  return engine::AudioClip::LoadFromMemory(std::vector<uint8_t>(bytes.begin(), bytes.end()), "mix");
}

}  // namespace audiotest
