/*
 * Records what each voice should be doing; apart from releasing voices, nothing here touches the
 * device. Calls change a voice's state, position and restart flag, and the AudioSystem compares
 * these with what it last sent when it next mixes. A source is on the system's list only between
 * OnEnable and OnDisable, so playing on a disabled one is refused.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AudioSource)

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
  ReleaseVoices();
  AudioSystem::Unregister(this);
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  Log::Warning(Str("Audio: ", what, " on the disabled source of '", gameObject() ? gameObject()->name() : "?",
                   "' is ignored; activate the object first"));
  return false;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> value) {
  if (value == mainClip) return;
  // The old clip may still sound on the device. The stopped state makes the next mix end it,
  // unless a Play before then starts the new clip in the same voice.
  main.state = VoiceState::Stopped;
  main.position = 0;
  mainClip = std::move(value);
}

void AudioSource::Play() {
  if (!mainClip || !CanPlay("Play")) return;
  main.clip = mainClip;
  if (main.state != VoiceState::Stopped) main.position = 0;
  main.position = std::clamp(main.position, 0.0, double(mainClip->length()));
  main.state = VoiceState::Playing;
  // Forces a start at the next mix even when the voice was last sent as playing.
  main.restart = true;
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale) {
  if (!oneShot || !CanPlay("PlayOneShot")) return;
  Voice v;
  v.clip = std::move(oneShot);
  v.oneShot = true;
  v.volumeScale = std::max(volumeScale, 0.0f);
  v.state = VoiceState::Playing;
  oneShots.push_back(std::move(v));
}

void AudioSource::Pause() {
  if (main.state == VoiceState::Playing) main.state = VoiceState::Paused;
  for (auto& v : oneShots)
    if (v.state == VoiceState::Playing) v.state = VoiceState::Paused;
}

void AudioSource::UnPause() {
  if (main.state == VoiceState::Paused) main.state = VoiceState::Playing;
  for (auto& v : oneShots)
    if (v.state == VoiceState::Paused) v.state = VoiceState::Playing;
}

void AudioSource::Stop() {
  main.state = VoiceState::Stopped;
  main.position = 0;
  // The system releases the device voices of stopped one-shots at the next mix.
  for (auto& v : oneShots) v.state = VoiceState::Stopped;
}

bool AudioSource::isPlaying() const {
  if (main.state == VoiceState::Playing) return true;
  return std::any_of(oneShots.begin(), oneShots.end(), [](const Voice& v) { return v.state == VoiceState::Playing; });
}

bool AudioSource::isPaused() const { return main.state == VoiceState::Paused; }

// std::clamp and std::max would let a NaN through, so these setters test for it first and keep the
// old value.
void AudioSource::SetVolume(float value) { vol = std::isnan(value) ? vol : std::clamp(value, 0.0f, 1.0f); }
void AudioSource::SetPitch(float value) { pitchValue = std::isnan(value) ? pitchValue : std::clamp(value, 0.0f, 3.0f); }
void AudioSource::SetSpatialBlend(float value) { blend = std::isnan(value) ? blend : std::clamp(value, 0.0f, 1.0f); }
void AudioSource::SetMinDistance(float value) { minDist = std::isnan(value) ? minDist : std::max(value, 0.0f); }
void AudioSource::SetMaxDistance(float value) { maxDist = std::isnan(value) ? maxDist : std::max(value, 0.0f); }

float AudioSource::time() const { return float(main.position); }

void AudioSource::SetTime(float seconds) {
  if (std::isnan(seconds)) return;
  double length = mainClip ? double(mainClip->length()) : 0.0;
  // Without a clip the length is 0 and so is the position; 5 seconds on a 3-second clip becomes 3.
  main.position = std::clamp(double(seconds), 0.0, length);
  if (main.state != VoiceState::Stopped) main.restart = true;
}

void AudioSource::OnEnable() {
  AudioSystem::Register(this);
  if (autoPlay && mainClip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  // ReleaseVoices needs the one-shots' handles, so it must run before the list is cleared; once
  // the source is unregistered, no later mix would release them.
  ReleaseVoices();
  oneShots.clear();
  AudioSystem::Unregister(this);
}

void AudioSource::ReleaseVoices() {
  AudioSystem* system = AudioSystem::Instance();
  auto release = [&](Voice& v) {
    // The system may be gone already, and its voices with it; the handle is zeroed either way, so
    // a second call releases nothing.
    if (system && v.handle) system->ReleaseVoice(v.handle);
    v.handle = 0;
    v.sent = VoiceState::Stopped;
  };
  release(main);
  for (auto& v : oneShots) release(v);
}

}  // namespace engine
