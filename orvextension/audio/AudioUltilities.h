// The sound manager's three mixer groups, their names in the mixer and their exposed volume
// parameters, and the volume-to-decibel conversion.
#pragma once

#include <cmath>
#include <string>

namespace OrvExtension::Audio {

enum class AudioMixerGroupType { Master = 0, BgMusic = 1, SFX = 2 };

namespace AudioGroupName {
inline constexpr const char* Master = "Master";
inline constexpr const char* BgMusic = "BgMusic";
inline constexpr const char* SFX = "Sfx";
}  // namespace AudioGroupName

namespace AudioVolumnParamName {
inline constexpr const char* Master = "MasterVolume";
inline constexpr const char* BgMusic = "BgMusicVolume";
inline constexpr const char* SFX = "SfxVolume";
}  // namespace AudioVolumnParamName

class AudioUltilities {
 public:
  // Values above SFX answer as SFX.
  static const char* GetMixerGroupName(AudioMixerGroupType type);
  static const char* GetVolumnParamName(AudioMixerGroupType type);
  // The enumeration's own name ("Master", "BgMusic", "SFX"): the suffix of the stored keys.
  static const char* GetTypeName(AudioMixerGroupType type);
  // 20 log10(value + 1e-6): 1 gives 0 dB, 0 gives -120 dB rather than minus infinity.
  static float GetDbValue(float value) { return 20.0f * std::log10(value + 0.000001f); }
};

}  // namespace OrvExtension::Audio
