/*
 * Maps a mixer group to its strings through plain switches. Each result points at a constant
 * literal, so callers never free it.
 */
#include "orvextension/audio/AudioUltilities.h"

namespace OrvExtension::Audio {

const char* AudioUltilities::GetMixerGroupName(AudioMixerGroupType type) {
  switch (type) {
    case AudioMixerGroupType::Master: return AudioGroupName::Master;
    case AudioMixerGroupType::BgMusic: return AudioGroupName::BgMusic;
    // The mixer spells this group "Sfx" while GetTypeName answers "SFX", so the two strings are
    // not interchangeable in lookups or stored keys.
    default: return AudioGroupName::SFX;
  }
}

const char* AudioUltilities::GetVolumnParamName(AudioMixerGroupType type) {
  switch (type) {
    case AudioMixerGroupType::Master: return AudioVolumnParamName::Master;
    case AudioMixerGroupType::BgMusic: return AudioVolumnParamName::BgMusic;
    default: return AudioVolumnParamName::SFX;
  }
}

const char* AudioUltilities::GetTypeName(AudioMixerGroupType type) {
  switch (type) {
    case AudioMixerGroupType::Master: return "Master";
    case AudioMixerGroupType::BgMusic: return "BgMusic";
    default: return "SFX";
  }
}

}  // namespace OrvExtension::Audio
