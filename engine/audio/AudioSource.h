// AudioSource: plays clips from its object. One main clip (Play, Pause, Stop, time, loop)
// plus any number of overlapping one-shots. The AudioSystem advances and mixes every
// enabled source once per frame, in unscaled time, so sounds go on while the game is paused.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

// Distance attenuation of 3D sounds. Logarithmic: minDistance / distance beyond the minimum
// distance; linear: from 1 at the minimum to 0 at the maximum distance.
enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

class AudioSource : public Component {
 public:
  ENGINE_COMPONENT(AudioSource)
  AudioSource();
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& clip() const { return mainClip; }
  // Changing the clip stops the one playing.
  void SetClip(std::shared_ptr<AudioClip> value);

  // Starts the clip from the beginning (or from the position set while stopped).
  void Play();
  // Plays `clip` once over whatever plays, at volume × volumeScale; null does nothing.
  void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
  void Pause();
  void UnPause();
  // Stops the clip and every one-shot; the position goes back to 0.
  void Stop();

  // True while the clip or a one-shot plays (a paused source is not playing).
  bool isPlaying() const;
  bool isPaused() const;

  bool loop() const { return looping; }
  void SetLoop(bool value) { looping = value; }
  float volume() const { return vol; }
  void SetVolume(float value);
  // Playback speed (and pitch), 0..3.
  float pitch() const { return pitchValue; }
  void SetPitch(float value);
  // Play position of the clip in seconds.
  float time() const;
  void SetTime(float seconds);
  bool mute() const { return muted; }
  void SetMute(bool value) { muted = value; }
  bool playOnAwake() const { return autoPlay; }
  void SetPlayOnAwake(bool value) { autoPlay = value; }
  // 0 is a 2D sound, 1 a fully 3D one placed at this object.
  float spatialBlend() const { return blend; }
  void SetSpatialBlend(float value);
  AudioRolloffMode rolloffMode() const { return rolloff; }
  void SetRolloffMode(AudioRolloffMode value) { rolloff = value; }
  float minDistance() const { return minDist; }
  void SetMinDistance(float value);
  float maxDistance() const { return maxDist; }
  void SetMaxDistance(float value);
  const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return output; }
  void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { output = std::move(group); }

  // The gain applied to the clip at the last mix: volume × group gain × distance
  // attenuation (0 when muted).
  float EffectiveGain() const { return lastGain; }
  // Attenuation of a fully 3D sound at `distance` from the listener.
  static float RolloffGain(AudioRolloffMode mode, float minDistance, float maxDistance, float distance);

  void OnEnable() override;
  void OnDisable() override;
  // The output group is routed in code (from the mixer asset), not stored with the source.
  void Reflect(FieldVisitor& v) override {
    v("clip", mainClip);
    v("playOnAwake", autoPlay);
    v("loop", looping);
    v("mute", muted);
    v("volume", vol);
    v("pitch", pitchValue);
    v("spatialBlend", blend);
    v("rolloffMode", rolloff);
    v("minDistance", minDist);
    v("maxDistance", maxDist);
  }

 private:
  friend class AudioSystem;
  enum class VoiceState { Stopped, Playing, Paused };
  struct Voice {
    std::shared_ptr<AudioClip> clip;
    double position = 0;
    float volumeScale = 1;
    bool oneShot = false;
    VoiceState state = VoiceState::Stopped;
    // What the backend was last told; the system reconciles once per frame.
    int handle = 0;
    VoiceState sent = VoiceState::Stopped;
    bool restart = false;
  };
  bool CanPlay(const char* what) const;
  void ReleaseVoices();

  std::shared_ptr<AudioClip> mainClip;
  std::shared_ptr<AudioMixerGroup> output;
  Voice main;
  std::vector<Voice> oneShots;
  bool looping = false;
  float vol = 1.0f;
  float pitchValue = 1.0f;
  bool muted = false;
  bool autoPlay = true;
  float blend = 0.0f;
  AudioRolloffMode rolloff = AudioRolloffMode::Logarithmic;
  float minDist = 1.0f;
  float maxDist = 500.0f;
  float lastGain = 0.0f;
};

}  // namespace engine
