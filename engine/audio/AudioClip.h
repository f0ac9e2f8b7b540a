// AudioClip: sound data in memory (interleaved float samples in [-1, 1]), loaded from WAV or
// OGG files or filled in code. Backends upload it on first play.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioClip : public Asset {
 public:
  // A silent clip of `lengthSamples` frames; null (with a log line) for invalid sizes.
  static std::shared_ptr<AudioClip> Create(std::string name, int lengthSamples, int channels, int frequency);
  // WAV (PCM 8/16/24/32-bit or 32-bit float) or OGG Vorbis, chosen by content. Null with a
  // log line when the file is missing or not a sound we read.
  static std::shared_ptr<AudioClip> Load(const std::string& path);
  static std::shared_ptr<AudioClip> LoadFromMemory(std::span<const uint8_t> bytes, std::string name);

  float length() const { return frequency_ > 0 ? float(frames) / float(frequency_) : 0.0f; }
  int samples() const { return frames; }  // frames per channel
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }

  // Copies interleaved samples from frame `offsetSamples` on; false when out of range.
  bool SetData(std::span<const float> data, int offsetSamples = 0);
  bool GetData(std::span<float> out, int offsetSamples = 0) const;
  const std::vector<float>& Data() const { return data; }
  // Bumped by every SetData, so that backends re-upload.
  uint32_t Version() const { return version; }

  AudioClip(std::string name, int lengthSamples, int channels, int frequency);

 private:
  int frames = 0;
  int channels_ = 1;
  int frequency_ = 44100;
  uint32_t version = 0;
  std::vector<float> data;
};

}  // namespace engine
