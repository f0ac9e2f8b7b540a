// OrvAudioSettings: the player's sound settings per mixer group, in the stored settings:
// "is_audio_on_<group>" (bool, default on) and "audio_volumn_<group>" (float 0..1, default
// the group's entry in defaultVolums). Every read and write goes to the store.
#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "orvextension/audio/AudioUltilities.h"

namespace OrvExtension::Audio {

class OrvAudioSettings {
 public:
  // One default volume per group, filled with 1.0 on first use.
  static inline std::vector<float> defaultVolums;

  static inline engine::Event<AudioMixerGroupType> OnChangeAudioState;
  static inline engine::Event<AudioMixerGroupType> OnChangeAudioVolumn;

  static bool IsOn(AudioMixerGroupType type);
  static void SetOn(AudioMixerGroupType type, bool value);
  static void Toggle(AudioMixerGroupType type);
  // 0 while the group is off, so a slider shows 0 under a switched-off toggle.
  static float GetVolumn(AudioMixerGroupType type);
  static void SetVolumn(AudioMixerGroupType type, float value);
  static void SetDefault(AudioMixerGroupType type, float value);

 private:
  static float GetDefault(AudioMixerGroupType type);
  static void InitDefault();
};

}  // namespace OrvExtension::Audio
