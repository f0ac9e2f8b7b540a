// AudioSystem: mixes every enabled AudioSource once per frame (at the end of the frame, after
// cameras have moved) through the OpenAL default device, or through the null backend when
// headless or when no device opens. Both keep the same state: positions advance in unscaled
// time, one-shots end after their length, loops wrap, pause keeps the position.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class AudioBackend;
class AudioSource;
class AudioListener;

struct AudioSystemConfig {
  // No device is opened; the null backend keeps the state.
  bool headless = true;
};

class AudioSystem : public EngineSystem {
 public:
  explicit AudioSystem(AudioSystemConfig config = {});
  ~AudioSystem() override;

  // The system of the running engine, or null.
  static AudioSystem* Instance();

  // True when a sound device is open (false headless and on the null fallback).
  bool HasDevice() const;
  std::string DeviceName() const;

  // Listener pose as last followed.
  Vector3 ListenerPosition() const { return listenerPosition; }
  Quaternion ListenerRotation() const { return listenerRotation; }

  void EndFrame() override;
  // Advances and mixes every source by `seconds`; EndFrame passes the unscaled frame time.
  void Mix(double seconds);

  // Internal: sources and listeners register while enabled.
  static void Register(AudioSource* source);
  static void Unregister(AudioSource* source);
  static void Register(AudioListener* listener);
  static void Unregister(AudioListener* listener);
  void ReleaseVoice(int handle);

 private:
  void MixSource(AudioSource& source, double seconds);
  void FollowListener();

  std::unique_ptr<AudioBackend> backend;
  Vector3 listenerPosition;
  Quaternion listenerRotation = Quaternion::identity();
};

}  // namespace engine
