/*
 * Drives one AudioSource through one-shots, loops, pauses and volume fades. One one-shot wait and
 * one fade are tracked at a time, and a new one stops its predecessor. A one-shot ends by running
 * the callback left in `finished`, through which the sound manager gets its effect players back. A
 * fade changes the volume frame by frame, then pauses or unpauses the source.
 */
#include "orvextension/audio/AudioItem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "orvextension/audio/AudioManager.h"

namespace OrvExtension::Audio {

using engine::Log;
using engine::Str;

engine::AudioSource* AudioItem::Source() {
  if (auto* s = source.get()) return s;
  engine::AudioSource* found = GetComponent<engine::AudioSource>();
  if (!found) {
    Log::Warning(Str("[AudioItem] '", gameObject()->name(), "' has no AudioSource; adding one (fix the template)"));
    found = gameObject()->AddComponent<engine::AudioSource>();
    found->SetPlayOnAwake(false);
  }
  source = found;
  return found;
}

bool AudioItem::IsPlaying() {
  engine::AudioSource* s = Source();
  return s && s->isPlaying();
}

void AudioItem::PlaySoundOnce(std::shared_ptr<engine::AudioClip> audioClip) {
  if (!audioClip) return;
  // Must come before StartCoroutine: a pooled player is inactive, and routines need an active
  // object.
  gameObject()->SetActive(true);
  // A player reused before its last wait ended plays the new clip with one wait only.
  if (oneShot.IsRunning()) StopCoroutine(oneShot);
  oneShot = StartCoroutine(PlayOnce(std::move(audioClip)));
}

engine::Routine AudioItem::PlayOnce(std::shared_ptr<engine::AudioClip> clip) {
  engine::AudioSource* s = Source();
  s->SetVolume(1.0f);
  s->SetLoop(false);
  s->SetClip(clip);
  s->SetTime(0.0f);
  s->Play();
  co_await engine::WaitForSecondsRealtime(clip->length() + 0.1f);
  // Read only after the wait, so OnCompleted may be called once PlaySoundOnce has returned.
  // `finished` is emptied before the call, so a callback registered from inside it for the next
  // clip is not wiped.
  auto done = std::move(finished);
  finished = nullptr;
  if (done) done();
}

void AudioItem::PlaySoundLoop(std::shared_ptr<engine::AudioClip> audioClip) {
  if (!audioClip) return;
  gameObject()->SetActive(true);
  engine::AudioSource* s = Source();
  s->SetClip(std::move(audioClip));
  s->SetLoop(true);
  s->SetVolume(1.0f);
  s->Play();
}

void AudioItem::Play() {
  gameObject()->SetActive(true);
  Source()->Play();
}

void AudioItem::StopSound() { Source()->Stop(); }

void AudioItem::PauseImmedietely() {
  // A fade left running would move the volume again and then run its own Pause or UnPause.
  StopFade();
  Source()->SetVolume(0.0f);
  Source()->Pause();
}

void AudioItem::UnpauseImmedietely() {
  StopFade();
  Source()->SetVolume(1.0f);
  Source()->UnPause();
}

void AudioItem::PauseSmoothy(float speed) {
  StartFade(0.0f, speed, [this] { Source()->Pause(); });
}

void AudioItem::UnpauseSmoothy(float speed) {
  StartFade(1.0f, speed, [this] { Source()->UnPause(); });
}

void AudioItem::StartFade(float value, float speed, std::function<void()> done) {
  StopFade();
  // Routines need an active object; an idle (inactive) player takes the end state at once.
  if (!gameObject()->activeInHierarchy()) {
    Source()->SetVolume(value);
    if (done) done();
    return;
  }
  ieSmooth = StartCoroutine(IESmoothVolumn(value, speed, std::move(done)));
}

void AudioItem::StopFade() {
  // Stopping a fade also drops its `done`: a PauseSmoothy cut short by another fade does not pause
  // the source.
  if (ieSmooth.IsRunning()) StopCoroutine(ieSmooth);
  ieSmooth = {};
}

engine::Routine AudioItem::IESmoothVolumn(float value, float speed, std::function<void()> done) {
  while (true) {
    engine::AudioSource* s = Source();
    if (std::fabs(s->volume() - value) <= 0.01f) break;
    // The clamp keeps a long frame from overshooting. At speed 5 with 0.02 s frames t is 0.1: from
    // 1 towards 0 the volume goes 1, 0.9, 0.81 and comes within 0.01 after 44 steps, about 0.9 s.
    float t = std::clamp(speed * engine::Time::unscaledDeltaTime(), 0.0f, 1.0f);
    s->SetVolume(s->volume() + (value - s->volume()) * t);
    co_await engine::NextFrame();
  }
  if (done) done();
}

void AudioItem::Recyle() {
  if (AudioManager* manager = AudioManager::Ins()) {
    manager->RecycleAudioItem(this);
    return;
  }
  // No manager (its scene is gone): nothing to return to, so just go quiet.
  UnpauseImmedietely();
  StopSound();
  gameObject()->SetActive(false);
}

void AudioItem::SetMixer(std::shared_ptr<engine::AudioMixerGroup> mixerGroup) {
  Source()->SetOutputAudioMixerGroup(std::move(mixerGroup));
}

void AudioItem::Set3DSound(engine::AudioRolloffMode mode, float minDistance, float maxDistance) {
  engine::AudioSource* s = Source();
  s->SetSpatialBlend(1.0f);
  s->SetRolloffMode(mode);
  s->SetMinDistance(minDistance);
  s->SetMaxDistance(maxDistance);
}

// Rolloff and distances keep their last values; Set3DSound writes them afresh.
void AudioItem::SetNormalSound() { Source()->SetSpatialBlend(0.0f); }

ENGINE_REGISTER_COMPONENT(AudioItem)

}  // namespace OrvExtension::Audio
