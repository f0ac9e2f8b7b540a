// AudioMixer: a tree of named groups under "Master", each with an optional exposed volume
// parameter in decibels. A source routed to a group plays at the product of the gains of
// the group and all its parents.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

class AudioMixer;

class AudioMixerGroup {
 public:
  AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, std::string volumeParameter);

  const std::string& name() const { return groupName; }
  AudioMixerGroup* parent() const { return parentGroup.get(); }
  // "Master/Sfx": names from the root down.
  std::string Path() const;
  const std::string& volumeParameter() const { return parameter; }
  float volumeDb() const { return db; }
  void SetVolumeDb(float value);
  // This group's own gain, then with its parents'.
  float Gain() const;
  float EffectiveGain() const;

 private:
  friend class AudioMixer;
  std::string groupName;
  std::shared_ptr<AudioMixerGroup> parentGroup;  // groups keep their parents alive
  std::string parameter;
  float db = 0.0f;
};

class AudioMixer : public Asset {
 public:
  // Volume at or below this is silence.
  static constexpr float kSilenceDb = -80.0f;
  static constexpr float kMaxDb = 20.0f;
  // 10^(dB/20); 0 at or below kSilenceDb; capped at kMaxDb.
  static float DbToGain(float db);

  explicit AudioMixer(std::string name = "Mixer", std::string masterParameter = "MasterVolume");
  // Master ("MasterVolume") with BgMusic ("BgMusicVolume") and Sfx ("SfxVolume") below it.
  static std::shared_ptr<AudioMixer> CreateDefault();
  // {"name": "...", "groups": [{"name": "Master", "parameter": "MasterVolume"},
  //  {"name": "Sfx", "parent": "Master", "parameter": "SfxVolume", "volume": -3}]}.
  // Null with a log line when the text is malformed; `context` names the file in it.
  static std::shared_ptr<AudioMixer> FromJson(std::string_view text, std::string_view context);
  static std::shared_ptr<AudioMixer> Load(const std::string& path);

  const std::string& name() const { return mixerName; }
  const std::shared_ptr<AudioMixerGroup>& master() const { return groups.front(); }
  const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups() const { return groups; }
  // Adds a group below `parent` (Master when null). Null with a log line when the name is
  // taken or the parameter already exposed.
  std::shared_ptr<AudioMixerGroup> AddGroup(const std::string& name, std::shared_ptr<AudioMixerGroup> parent = nullptr,
                                            const std::string& volumeParameter = "");
  // Groups whose name or path ("Master/Sfx") matches, or whose path starts with
  // `subPath` + "/"; an empty path matches every group.
  std::vector<std::shared_ptr<AudioMixerGroup>> FindMatchingGroups(std::string_view subPath) const;

  // Exposed parameters: false (and a log line for SetFloat) when no group exposes `name`.
  bool SetFloat(std::string_view name, float db);
  bool GetFloat(std::string_view name, float& db) const;
  bool ClearFloat(std::string_view name);

 private:
  AudioMixerGroup* FindParameter(std::string_view name) const;
  std::string mixerName;
  std::vector<std::shared_ptr<AudioMixerGroup>> groups;
};

}  // namespace engine
