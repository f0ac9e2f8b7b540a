// AudioManager: every sound of the game. Owns the mixer (groups Master, BgMusic, Sfx with
// the exposed volumes MasterVolume, BgMusicVolume, SfxVolume), plays one-shots, loops and
// the music on pooled AudioItems, and keeps the mixer volumes in step with the player's
// settings (OrvAudioSettings).
//
//   AudioManager::Ins()->PlaySFX(coinClip);
//   AudioManager::Ins()->ChangeBGMusic(music, false);
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Prefab.h"
#include "engine/audio/AudioClip.h"  // Required for: the clip fields it reflects
#include "engine/core/Reflect.h"
#include "engine/math/Vector3.h"
#include "orvextension/Singleton.h"
#include "orvextension/audio/AudioItem.h"
#include "orvextension/audio/AudioUltilities.h"

namespace engine {
class AudioClip;
class AudioMixer;
class AudioMixerGroup;
}  // namespace engine

namespace OrvExtension::Audio {

// A per-clip throttle for PlayDelaySFX.
class SoundPlayer {
 public:
  explicit SoundPlayer(float delay) : delayTime(delay) {}
  // Plays through the manager when more than the window has passed since the last play.
  void PlaySound(const std::shared_ptr<engine::AudioClip>& clip);

  // Unscaled seconds of the last play; starts far in the past so that the first call plays
  // even in the first moments after launch.
  float lastTimePlaySound = -1e9f;
  float delayTime;
};

class AudioManager : public Singleton<AudioManager> {
 public:
  ENGINE_COMPONENT(AudioManager)

  // The mixer asset, read from assets/resources/<mainMixerPath>.json when no mixer was set in
  // code; a missing or broken file falls back to the engine's default three-group mixer.
  std::string mainMixerPath = "Audio/MainMixer";
  std::shared_ptr<engine::Prefab> audioItemTemplate;  // the sound player template
  float defaultBGMusicVolume = 1.0f;
  float defaultSfxVolume = 1.0f;
  std::shared_ptr<engine::AudioClip> buttonClickAudio;

  void Reflect(engine::FieldVisitor& v) override {
    v("mainMixerPath", mainMixerPath);
    v("audioItemTemplate", audioItemTemplate);
    v("defaultBGMusicVolume", defaultBGMusicVolume);
    v("defaultSfxVolume", defaultSfxVolume);
    v("buttonClickAudio", buttonClickAudio);
  }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  const std::shared_ptr<engine::AudioMixer>& mainMixer();
  void SetMainMixer(std::shared_ptr<engine::AudioMixer> mixer);

  // The core play: a pooled player, looped or once, routed to the group. Null without a clip.
  AudioItem* PlaySound(std::shared_ptr<engine::AudioClip> clip, AudioMixerGroupType mixerType, bool isLoop);
  // One-shot in the effects group; the player returns to the pool when it ends.
  void PlaySFX(std::shared_ptr<engine::AudioClip> clip);
  void PlaySFX(const std::vector<std::shared_ptr<engine::AudioClip>>& clips);
  // One-shot placed at `position` as a full 3D sound (minimum distance 0); set back to 2D
  // when it returns to the pool.
  void Play3DSFX(std::shared_ptr<engine::AudioClip> clip, const engine::Vector3& position, float maxDistance,
                 engine::AudioRolloffMode rolloffMode);
  // Plays only when more than the clip's current window (real time) has passed since it last
  // played through this call; then the window becomes `timeDelay` (0.1 s before the first).
  void PlayDelaySFX(std::shared_ptr<engine::AudioClip> clip, float timeDelay);
  void PlayButtonClickSFX() { PlaySFX(buttonClickAudio); }

  // Same clip again: nothing, unless `overrideClip`, which restarts it.
  void ChangeBGMusic(std::shared_ptr<engine::AudioClip> clip, bool overrideClip);
  void PauseBGMusic();
  void UnPauseBGMusic();
  void ReplayBGMusic();

  // Exposed parameter = GetDbValue(volume).
  void SetMixerVolume(AudioMixerGroupType mixerType, float volume);
  void SetMixerVolume(std::string_view parameter, float volume);
  void ResetMixerVolumn(AudioMixerGroupType type);
  std::shared_ptr<engine::AudioMixerGroup> GetMixerGroup(AudioMixerGroupType type);

  // Back to the pool: volume 1, unpaused, under the manager, inactive.
  void RecycleAudioItem(AudioItem* item);

  AudioItem* bgAudioItem() const { return bgItem.get(); }
  size_t UnusedCount() const { return UnuseAudioItems.size(); }
  // The throttle of a clip, or null before its first PlayDelaySFX.
  const SoundPlayer* FindSoundPlayer(const std::shared_ptr<engine::AudioClip>& clip) const;

 private:
  AudioItem* TakeAudioItem();

  std::shared_ptr<engine::AudioMixer> mixer;
  uint64_t playingBGMusicID = 0;
  engine::Ref<AudioItem> bgItem;
  std::deque<engine::Ref<AudioItem>> UnuseAudioItems;
  std::unordered_map<uint64_t, SoundPlayer> soundPlayers;
};

class AudioExtension {
 public:
  // Recycles every item (pointers or Refs), then empties the list.
  template <class List>
  static void Recyle(List& items) {
    for (auto& item : items) {
      if constexpr (std::is_pointer_v<std::decay_t<decltype(item)>>) {
        if (item) item->Recyle();
      } else {
        if (auto* alive = item.get()) alive->Recyle();
      }
    }
    items.clear();
  }
};

}  // namespace OrvExtension::Audio
