// AudioItem: one pooled sound player beside an engine AudioSource. The sound manager hands
// them out for one-shots, loops and the music, and takes them back when a one-shot ends.
// Waits and fades run in real time, so they go on while the game is paused.
#pragma once

#include <functional>
#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"

namespace engine {
class AudioClip;
class AudioMixerGroup;
}  // namespace engine

namespace OrvExtension::Audio {

class AudioItem : public engine::Component {
 public:
  ENGINE_COMPONENT(AudioItem)

  // The AudioSource of this object, taken on first use (added, with a log line, when the
  // template lacks one).
  engine::AudioSource* Source();
  bool IsPlaying();

  // Activates the object and plays `audioClip` once at volume 1; `finished` runs 0.1 s of
  // real time after the clip's end. Null does nothing.
  void PlaySoundOnce(std::shared_ptr<engine::AudioClip> audioClip);
  // Activates the object and loops `audioClip` from its start at volume 1. Null does nothing.
  void PlaySoundLoop(std::shared_ptr<engine::AudioClip> audioClip);
  void Play();
  void StopSound();
  void PauseImmedietely();
  void UnpauseImmedietely();
  // Fades to 0 at `speed`, then pauses.
  void PauseSmoothy(float speed);
  // Fades to 1 at `speed` while still paused, then unpauses.
  void UnpauseSmoothy(float speed);
  void OnCompleted(std::function<void()> callback) { finished = std::move(callback); }
  // Back to the sound manager's pool.
  void Recyle();

  void SetMixer(std::shared_ptr<engine::AudioMixerGroup> mixerGroup);
  void Set3DSound(engine::AudioRolloffMode mode, float minDistance, float maxDistance);
  void SetNormalSound();

  // The running fade, for tests.
  bool IsFading() const { return ieSmooth.IsRunning(); }

 private:
  engine::Routine PlayOnce(std::shared_ptr<engine::AudioClip> clip);
  // One step a frame: Lerp towards `value` by speed x unscaled frame time (clamped to 0..1)
  // until within 0.01, then `done`.
  engine::Routine IESmoothVolumn(float value, float speed, std::function<void()> done);
  void StartFade(float value, float speed, std::function<void()> done);
  void StopFade();

  engine::Ref<engine::AudioSource> source;
  std::function<void()> finished;
  engine::RoutineHandle ieSmooth;
  engine::RoutineHandle oneShot;
};

}  // namespace OrvExtension::Audio
