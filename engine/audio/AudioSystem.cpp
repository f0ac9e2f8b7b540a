/*
 * Once per frame, works out each registered source's gain and direction from the listener and
 * brings its voices on the backend up to date. A voice carries both a wanted state and the state
 * last sent, and only a difference between them, or a restart, is sent as a command. The play
 * position is then read back from the backend or, if it reports none, advanced by elapsed time.
 * The lists of sources and listeners are shared by all systems and outlive them.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

AudioSystem* instance = nullptr;

// Enabled sources and listeners, in the order they were enabled.
std::vector<AudioSource*>& Sources() {
  static std::vector<AudioSource*> list;
  return list;
}
std::vector<AudioListener*>& Listeners() {
  static std::vector<AudioListener*> list;
  return list;
}

}  // namespace

AudioSystem::AudioSystem(AudioSystemConfig config) {
  if (!config.headless) {
    std::string error;
    backend = MakeOpenALBackend(error);
    if (!backend)
      Log::Warning(Str("Audio: ", error, "; sounds play silently on the null device (check the sound server or "
                       "ALSOFT_DRIVERS)"));
  }
  if (!backend) backend = MakeNullBackend();
  if (!instance) instance = this;
}

AudioSystem::~AudioSystem() {
  // Sources outliving the system keep their state but lose their device voices.
  for (AudioSource* s : Sources()) {
    // Handles belong to the backend destroyed below. Cleared, with sent back at Stopped, they let
    // a later system make new voices and start playing sources from their kept position.
    s->main.handle = 0;
    s->main.sent = AudioSource::VoiceState::Stopped;
    for (auto& v : s->oneShots) {
      v.handle = 0;
      v.sent = AudioSource::VoiceState::Stopped;
    }
  }
  backend.reset();
  if (instance == this) instance = nullptr;
}

AudioSystem* AudioSystem::Instance() { return instance; }

bool AudioSystem::HasDevice() const { return backend->IsDevice(); }
std::string AudioSystem::DeviceName() const { return backend->DeviceName(); }

// Needs no system: a source enabled before one is made waits on the list. The search keeps a
// source from being mixed twice per frame.
void AudioSystem::Register(AudioSource* source) {
  auto& list = Sources();
  if (std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
}
void AudioSystem::Unregister(AudioSource* source) { std::erase(Sources(), source); }
void AudioSystem::Register(AudioListener* listener) {
  auto& list = Listeners();
  if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
}
void AudioSystem::Unregister(AudioListener* listener) { std::erase(Listeners(), listener); }

void AudioSystem::ReleaseVoice(int handle) {
  if (handle) backend->DestroyVoice(handle);
}

void AudioSystem::EndFrame() { Mix(Time::unscaledDeltaTime()); }

void AudioSystem::FollowListener() {
  auto& listeners = Listeners();
  if (listeners.empty()) {
    listenerPosition = Vector3::zero();
    listenerRotation = Quaternion::identity();
    return;
  }
  Transform* t = listeners.front()->transform();
  listenerPosition = t->position();
  listenerRotation = t->rotation();
}

void AudioSystem::Mix(double seconds) {
  FollowListener();
  for (AudioSource* s : Sources()) MixSource(*s, seconds);
}

// Logarithmic with distances 1 and 500 gives 1/4 = 0.25 at 4 and stays at 1/500 = 0.002 from 500
// on. Linear with 1 and 11 gives 1 - 5/10 = 0.5 at 6. A maximum below the minimum is raised to it.
float AudioSource::RolloffGain(AudioRolloffMode mode, float minDistance, float maxDistance, float distance) {
  minDistance = std::max(minDistance, 0.0f);
  maxDistance = std::max(maxDistance, minDistance);
  if (distance <= minDistance) return 1.0f;
  if (mode == AudioRolloffMode::Linear) {
    if (maxDistance <= minDistance) return 0.0f;
    return std::clamp(1.0f - (distance - minDistance) / (maxDistance - minDistance), 0.0f, 1.0f);
  }
  // Beyond the maximum distance the level no longer falls.
  return minDistance / std::min(distance, maxDistance);
}

void AudioSystem::MixSource(AudioSource& s, double seconds) {
  // Where the source sits for the listener, and what distance does to it.
  const float blend = s.blend;
  Vector3 local = Quaternion::Inverse(listenerRotation) * (s.transform()->position() - listenerPosition);
  float distance = local.magnitude();
  // At almost no distance the division would have no usable direction, so forward stands in.
  Vector3 direction = distance > 1e-4f ? local / distance : Vector3::forward();
  // Blends between no attenuation and the full one: a rolloff of 0.25 at blend 0.5 gives 1 - 0.75
  // × 0.5 = 0.625.
  float attenuation = 1.0f + (AudioSource::RolloffGain(s.rolloff, s.minDist, s.maxDist, distance) - 1.0f) * blend;
  float group = s.output ? s.output->EffectiveGain() : 1.0f;
  float gain = s.muted ? 0.0f : s.vol * group * attenuation;
  s.lastGain = gain;

  VoiceParams params;
  params.pitch = s.pitchValue;
  // Holds a direction only, at most one unit long, as distance is already in the gain; a 2D sound
  // sits straight ahead.
  params.position = direction * blend + Vector3::forward() * (1.0f - blend);

  auto step = [&](AudioSource::Voice& v, bool loop) {
    using State = AudioSource::VoiceState;
    params.gain = gain * v.volumeScale;
    params.loop = loop;
    // Voices are made on first need. The main voice keeps its handle after a stop and reuses it;
    // one-shots give theirs back below.
    if (!v.handle && v.state != State::Stopped) {
      v.handle = backend->CreateVoice();
      v.sent = State::Stopped;
    }
    // Tell the backend what changed since the last mix.
    if (v.state == State::Playing && (v.restart || v.sent == State::Stopped)) {
      backend->Start(v.handle, v.clip, v.position, params);
    } else if (v.state == State::Playing && v.sent == State::Paused) {
      backend->Resume(v.handle);
    } else if (v.state == State::Paused && v.sent == State::Playing) {
      backend->Pause(v.handle);
    } else if (v.state == State::Paused && v.sent == State::Stopped) {
      // Played and paused before any mix: the device voice gets its clip and position now,
      // paused, so that the unpause resumes it (resuming an empty device voice stops it).
      backend->Start(v.handle, v.clip, v.position, params);
      backend->Pause(v.handle);
    } else if (v.state == State::Stopped && v.sent != State::Stopped) {
      backend->Stop(v.handle);
    }
    v.restart = false;
    v.sent = v.state;
    if (v.state == State::Stopped) return;
    backend->Update(v.handle, params);
    if (v.state != State::Playing) return;

    const double length = v.clip ? double(v.clip->length()) : 0.0;
    double offset = 0;
    bool devicePlaying = false;
    if (backend->Query(v.handle, offset, devicePlaying)) {
      if (!devicePlaying) {
        v.state = v.sent = State::Stopped;
        v.position = 0;
      } else {
        v.position = offset;
      }
      return;
    }
    v.position += seconds * std::max(double(s.pitchValue), 0.0);
    if (v.position >= length) {
      if (loop && length > 0) {
        // fmod keeps the overshoot: 3.5 in a 3-second clip goes on at 0.5. A clip of length 0 ends
        // even when looping.
        v.position = std::fmod(v.position, length);
      } else {
        v.state = v.sent = State::Stopped;
        v.position = 0;
        // Sent here because state and sent now agree, so the next mix would not send it.
        backend->Stop(v.handle);
      }
    }
  };

  step(s.main, s.looping);
  for (auto& v : s.oneShots) step(v, false);
  // Runs after the steps, so a one-shot that ended in this mix goes at once. One stopped before
  // its first mix has handle 0, which ReleaseVoice ignores.
  std::erase_if(s.oneShots, [&](AudioSource::Voice& v) {
    if (v.state != AudioSource::VoiceState::Stopped) return false;
    ReleaseVoice(v.handle);
    return true;
  });
}

}  // namespace engine
