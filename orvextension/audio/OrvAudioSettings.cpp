/*
 * Keeps a switch and a volume per mixer group in the player's stored settings, under keys made of
 * a fixed prefix and the group's type name. The setters for both write first and raise their event
 * afterwards, so a listener that reads back sees the new value. Switch and volume are separate
 * entries, so turning a group off leaves its volume stored.
 */
#include "orvextension/audio/OrvAudioSettings.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/PlayerPrefs.h"
#include "orvextension/StoredSettingsExtension.h"

namespace OrvExtension::Audio {

namespace {
constexpr int kGroupCount = 3;

// Values outside 0..2 land on the last slot: 7 gives 2, and so does -1.
size_t IndexOf(AudioMixerGroupType type) {
  int i = static_cast<int>(type);
  return static_cast<size_t>(i < 0 || i >= kGroupCount ? kGroupCount - 1 : i);
}
std::string OnKey(AudioMixerGroupType type) {
  return std::string(StoredSettingsKeys::IS_AUDIO_ON) + AudioUltilities::GetTypeName(type);
}
std::string VolumeKey(AudioMixerGroupType type) {
  return std::string(StoredSettingsKeys::AUDIO_VOLUMN) + AudioUltilities::GetTypeName(type);
}
}  // namespace

bool OrvAudioSettings::IsOn(AudioMixerGroupType type) { return StoredSettingsExtension::GetBool(OnKey(type), true); }

void OrvAudioSettings::SetOn(AudioMixerGroupType type, bool value) {
  StoredSettingsExtension::SetBool(OnKey(type), value);
  OnChangeAudioState.Invoke(type);
}

void OrvAudioSettings::Toggle(AudioMixerGroupType type) { SetOn(type, !IsOn(type)); }

float OrvAudioSettings::GetVolumn(AudioMixerGroupType type) {
  if (!IsOn(type)) return 0.0f;
  return engine::PlayerPrefs::GetFloat(VolumeKey(type), GetDefault(type));
}

// Writes even while the group is off; GetVolumn then keeps answering 0 until the switch is on
// again.
void OrvAudioSettings::SetVolumn(AudioMixerGroupType type, float value) {
  engine::PlayerPrefs::SetFloat(VolumeKey(type), value);
  OnChangeAudioVolumn.Invoke(type);
}

void OrvAudioSettings::SetDefault(AudioMixerGroupType type, float value) {
  // The list starts empty, so it must be filled before it is indexed.
  InitDefault();
  defaultVolums[IndexOf(type)] = value;
}

float OrvAudioSettings::GetDefault(AudioMixerGroupType type) {
  InitDefault();
  return defaultVolums[IndexOf(type)];
}

void OrvAudioSettings::InitDefault() {
  // A list cut short by hand is topped up rather than read past its end.
  if (defaultVolums.size() < kGroupCount) defaultVolums.resize(kGroupCount, 1.0f);
}

}  // namespace OrvExtension::Audio
