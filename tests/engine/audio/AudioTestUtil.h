// Clips made in code for the audio tests.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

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

}  // namespace audiotest
