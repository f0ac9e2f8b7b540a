// AudioClip: sound data (interleaved float samples in [-1, 1]), loaded from WAV or OGG files
// or filled in code. A WAV clip holds its samples, which backends upload on first play; an OGG
// clip holds only its compressed bytes and is decoded as it plays (OpenStream), so a long
// track costs a fraction of its samples' memory and nothing at all until it plays.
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

  // Copies interleaved samples from frame `offsetSamples` on; false when out of range. Either
  // decodes a streamed clip once and keeps its samples (SetData makes it a clip in memory).
  bool SetData(std::span<const float> data, int offsetSamples = 0);
  bool GetData(std::span<float> out, int offsetSamples = 0) const;
  const std::vector<float>& Data() const;

  // Decoded as it plays rather than held in memory (an OGG clip).
  bool streamed() const { return encoded != nullptr; }
  // Reads a streamed clip's frames from any position, as 16-bit interleaved samples; each
  // reader decodes on its own. Null for a clip in memory.
  class Stream {
   public:
    virtual ~Stream() = default;
    // False when `frame` is past the end.
    virtual bool Seek(int frame) = 0;
    // Fills `out` with whole frames from the position on; answers the frames read, 0 at the end.
    virtual int Read(std::span<int16_t> out) = 0;
  };
  std::unique_ptr<Stream> OpenStream() const;
  // Bumped by every SetData, so that backends re-upload.
  uint32_t Version() const { return version; }

  AudioClip(std::string name, int lengthSamples, int channels, int frequency);

 private:
  static std::shared_ptr<AudioClip> OpenOgg(std::span<const uint8_t> bytes, const std::string& name);

  int frames = 0;
  int channels_ = 1;
  int frequency_ = 44100;
  uint32_t version = 0;
  // Mutable: a streamed clip decodes here only when its samples are asked for.
  mutable std::vector<float> data;
  std::shared_ptr<const std::vector<uint8_t>> encoded;  // an OGG file's bytes
};

}  // namespace engine
