/*
 * Plays sounds through a queue of reusable AudioItems and keeps the mixer's volumes in step with
 * the audio settings. A play request takes an idle player or makes one, starts the clip and routes
 * it to a mixer group; effects also register a callback that queues the player again when the clip
 * is over. Music holds on to one player across clip changes. While enabled, the manager listens
 * for settings changes and pushes the volume of the group concerned to the mixer.
 */
#include "orvextension/audio/AudioManager.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "orvextension/audio/OrvAudioSettings.h"

namespace OrvExtension::Audio {

using engine::Log;
using engine::Str;

void SoundPlayer::PlaySound(const std::shared_ptr<engine::AudioClip>& clip) {
  float now = engine::Time::unscaledTime();
  // A request inside the delay is dropped, not postponed. With a delay of 0.1 and a play at 2.0,
  // one at 2.05 is ignored and one at 2.15 plays. A dropped request leaves the time stamp alone,
  // so rapid calls still get through once per delay.
  if (now <= lastTimePlaySound + delayTime) return;
  lastTimePlaySound = now;
  if (AudioManager* manager = AudioManager::Ins()) manager->PlaySFX(clip);
}

void AudioManager::Awake() {
  Singleton<AudioManager>::Awake();
  mainMixer();  // load now, so that a bad file is reported at start and not at the first sound
}

const std::shared_ptr<engine::AudioMixer>& AudioManager::mainMixer() {
  // The first result is kept, even when it is the default mixer, so a bad file is tried and
  // reported once.
  if (mixer) return mixer;
  std::string file = engine::Resources::Root() + "/" + mainMixerPath + ".json";
  mixer = mainMixerPath.empty() ? nullptr : engine::AudioMixer::Load(file);
  if (!mixer) {
    Log::Warning(Str("[AudioManager] no mixer at '", file, "'; using the default Master/BgMusic/Sfx mixer"));
    mixer = engine::AudioMixer::CreateDefault();
  }
  return mixer;
}

void AudioManager::SetMainMixer(std::shared_ptr<engine::AudioMixer> value) {
  // The new mixer has not seen the player's settings, so each group's volume is pushed again. A
  // null `value` makes the first push load the mixer from mainMixerPath.
  mixer = std::move(value);
  for (auto type : {AudioMixerGroupType::Master, AudioMixerGroupType::BgMusic, AudioMixerGroupType::SFX})
    ResetMixerVolumn(type);
}

void AudioManager::OnEnable() {
  auto reapply = [this](AudioMixerGroupType type) { ResetMixerVolumn(type); };
  OrvAudioSettings::OnChangeAudioState.Add(this, reapply);
  OrvAudioSettings::OnChangeAudioVolumn.Add(this, reapply);
  // The defaults go in before the volumes are read below. Master is given none here.
  OrvAudioSettings::SetDefault(AudioMixerGroupType::BgMusic, defaultBGMusicVolume);
  OrvAudioSettings::SetDefault(AudioMixerGroupType::SFX, defaultSfxVolume);
  ResetMixerVolumn(AudioMixerGroupType::Master);
  ResetMixerVolumn(AudioMixerGroupType::BgMusic);
  ResetMixerVolumn(AudioMixerGroupType::SFX);
}

void AudioManager::OnDisable() {
  // Enabled again later, OnEnable subscribes afresh; this keeps it to one subscription.
  OrvAudioSettings::OnChangeAudioState.RemoveAll(this);
  OrvAudioSettings::OnChangeAudioVolumn.RemoveAll(this);
}

void AudioManager::ResetMixerVolumn(AudioMixerGroupType type) {
  SetMixerVolume(type, OrvAudioSettings::GetVolumn(type));
}

void AudioManager::SetMixerVolume(AudioMixerGroupType mixerType, float volume) {
  SetMixerVolume(AudioUltilities::GetVolumnParamName(mixerType), volume);
}

void AudioManager::SetMixerVolume(std::string_view parameter, float volume) {
  mainMixer()->SetFloat(parameter, AudioUltilities::GetDbValue(volume));  // an unknown name is logged there
}

std::shared_ptr<engine::AudioMixerGroup> AudioManager::GetMixerGroup(AudioMixerGroupType type) {
  auto groups = mainMixer()->FindMatchingGroups(AudioUltilities::GetMixerGroupName(type));
  if (groups.empty()) {
    Log::Warning(Str("[AudioManager] mixer '", mainMixer()->name(), "' has no group '",
                     AudioUltilities::GetMixerGroupName(type), "'; the sound goes straight out"));
    // PlaySound hands this null on to SetMixer, so a missing group does not stop the sound.
    return nullptr;
  }
  return groups.front();
}

AudioItem* AudioManager::TakeAudioItem() {
  while (!UnuseAudioItems.empty()) {
    // Copied before pop_front, which destroys the queue's own entry. Once out of the queue, the
    // player can be accepted again by RecycleAudioItem.
    engine::Ref<AudioItem> next = UnuseAudioItems.front();
    UnuseAudioItems.pop_front();
    // A pooled player destroyed meanwhile (with a scene it was moved into) is dropped.
    if (AudioItem* item = next.get(); item && !item->IsDestroying()) return item;
  }
  if (audioItemTemplate) {
    if (auto* item = engine::Instantiate<AudioItem>(*audioItemTemplate, transform())) return item;
    Log::Error(Str("[AudioManager] the sound player template '", audioItemTemplate->resourcePath(),
                   "' gave no AudioItem; building a plain one"));
  }
  engine::GameObject* go = engine::GameObject::Create("AudioItem");
  go->transform()->SetParent(transform(), false);
  // The source is added before the AudioItem, so that Source() finds it and has no need to add one
  // with a warning.
  go->AddComponent<engine::AudioSource>()->SetPlayOnAwake(false);
  return go->AddComponent<AudioItem>();
}

AudioItem* AudioManager::PlaySound(std::shared_ptr<engine::AudioClip> clip, AudioMixerGroupType mixerType,
                                   bool isLoop) {
  if (!clip) return nullptr;
  // No completion callback is set here: a caller that wants the player back in the queue registers
  // one, as PlaySFX does, or calls Recyle.
  AudioItem* item = TakeAudioItem();
  if (isLoop)
    item->PlaySoundLoop(std::move(clip));
  else
    item->PlaySoundOnce(std::move(clip));
  item->SetMixer(GetMixerGroup(mixerType));
  return item;
}

void AudioManager::PlaySFX(std::shared_ptr<engine::AudioClip> clip) {
  AudioItem* item = PlaySound(std::move(clip), AudioMixerGroupType::SFX, false);
  if (!item) return;
  // The callback runs after the clip's length in real time, when the player may be gone, so it
  // holds a Ref and not a raw pointer.
  engine::Ref<AudioItem> ref = item;
  item->OnCompleted([this, ref] {
    if (AudioItem* alive = ref.get()) RecycleAudioItem(alive);
  });
}

void AudioManager::PlaySFX(const std::vector<std::shared_ptr<engine::AudioClip>>& clips) {
  for (const auto& clip : clips) PlaySFX(clip);
}

void AudioManager::Play3DSFX(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position,
                             float maxDistance, engine::AudioRolloffMode rolloffMode) {
  AudioItem* item = PlaySound(std::move(clip), AudioMixerGroupType::SFX, false);
  if (!item) return;
  item->transform()->SetPosition(position);
  item->Set3DSound(rolloffMode, 0.0f, maxDistance);
  engine::Ref<AudioItem> ref = item;
  item->OnCompleted([this, ref] {
    if (AudioItem* alive = ref.get()) {
      // The next user of this player may want a flat sound, and PlaySound does not reset the
      // spatial blend.
      alive->SetNormalSound();
      RecycleAudioItem(alive);
    }
  });
}

void AudioManager::PlayDelaySFX(std::shared_ptr<engine::AudioClip> clip, float timeDelay) {
  if (!clip) return;
  // One SoundPlayer per clip instance, so that different clips do not hold each other back; 0.1 is
  // passed only when the entry is new.
  auto [it, created] = soundPlayers.try_emplace(clip->GetInstanceID(), 0.1f);
  (void)created;
  it->second.PlaySound(clip);
  // Set after the attempt, so `timeDelay` governs the next call for this clip; this one was judged
  // by the value stored before.
  it->second.delayTime = timeDelay;
}

const SoundPlayer* AudioManager::FindSoundPlayer(const std::shared_ptr<engine::AudioClip>& clip) const {
  if (!clip) return nullptr;
  auto it = soundPlayers.find(clip->GetInstanceID());
  return it == soundPlayers.end() ? nullptr : &it->second;
}

void AudioManager::ChangeBGMusic(std::shared_ptr<engine::AudioClip> clip, bool overrideClip) {
  if (!clip) return;
  // Asking for the current music again lets it run on undisturbed; overrideClip forces it to be
  // started anew.
  if (clip->GetInstanceID() == playingBGMusicID && !overrideClip) return;
  playingBGMusicID = clip->GetInstanceID();
  // The same player is reused, so two pieces of music do not overlap. Its mixer group was set when
  // it was first taken. If it has been destroyed, the Ref is null and another is taken.
  if (AudioItem* item = bgItem.get())
    item->PlaySoundLoop(std::move(clip));
  else
    bgItem = PlaySound(std::move(clip), AudioMixerGroupType::BgMusic, true);
}

void AudioManager::PauseBGMusic() {
  if (AudioItem* item = bgItem.get()) item->PauseImmedietely();
}

void AudioManager::UnPauseBGMusic() {
  if (AudioItem* item = bgItem.get()) item->UnpauseImmedietely();
}

void AudioManager::ReplayBGMusic() {
  if (AudioItem* item = bgItem.get()) {
    // Undoes PauseBGMusic first, which had set the volume to 0; Play alone would leave the music
    // silent.
    item->UnpauseImmedietely();
    item->Play();
  }
}

void AudioManager::RecycleAudioItem(AudioItem* item) {
  if (!item) return;
  // Queued once only, so that two users can never be handed the same player.
  for (const auto& waiting : UnuseAudioItems)
    if (waiting.get() == item) return;
  UnuseAudioItems.push_back(item);
  // Ends any fade and restores volume 1, so the next user does not inherit a muted or paused
  // player. Switching off comes last, after the move back under the manager.
  item->UnpauseImmedietely();
  item->transform()->SetParent(transform());
  item->gameObject()->SetActive(false);
}

ENGINE_REGISTER_COMPONENT(AudioManager)

}  // namespace OrvExtension::Audio
