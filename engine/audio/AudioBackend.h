// Internal: what the AudioSystem asks of an output. The OpenAL backend plays through a
// device; the null backend keeps no sound and lets the system's own clock run the state.
#pragma once

#include <memory>
#include <string>

#include "engine/math/Vector3.h"

namespace engine {

class AudioClip;

struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  // Listener space, metres: +X right, +Y up, +Z ahead.
  Vector3 position{0, 0, 1};
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual bool IsDevice() const = 0;
  virtual std::string DeviceName() const = 0;
  // Handles are > 0; 0 when no voice could be made.
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int voice) = 0;
  virtual void Start(int voice, const std::shared_ptr<AudioClip>& clip, double offsetSeconds, const VoiceParams& p) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  virtual void Stop(int voice) = 0;
  virtual void Update(int voice, const VoiceParams& p) = 0;
  // The device's play position and whether it still plays; false when the backend keeps none.
  virtual bool Query(int voice, double& offsetSeconds, bool& playing) = 0;
};

std::unique_ptr<AudioBackend> MakeNullBackend();
// Null (with `error` set) when no device opens.
std::unique_ptr<AudioBackend> MakeOpenALBackend(std::string& error);

}  // namespace engine
