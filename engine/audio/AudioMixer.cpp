/*
 * Turns named volume parameters into gain factors through a flat list of groups linked upwards by
 * parent pointers. Setters store decibels only; the gain is worked out anew on each call, so a
 * change to a parent reaches its children without an update pass. Mixers are built in code or from
 * JSON text, and both routes add the groups below Master through AddGroup, which refuses a name or
 * parameter the mixer already has.
 */
#include "engine/audio/AudioMixer.h"

#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "engine/core/FileBytes.h"
#include "engine/core/Log.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent, std::string volumeParameter)
    : groupName(std::move(name)), parentGroup(std::move(parent)), parameter(std::move(volumeParameter)) {}

std::string AudioMixerGroup::Path() const { return parentGroup ? parentGroup->Path() + "/" + groupName : groupName; }

void AudioMixerGroup::SetVolumeDb(float value) {
  // A NaN is dropped and the old level stays; other values are stored unclamped, since DbToGain
  // applies the limits.
  if (std::isnan(value)) return;
  db = value;
}

float AudioMixerGroup::Gain() const { return AudioMixer::DbToGain(db); }

// Multiplies gains up to the root: a group at -6 dB under Master at -6 dB gives about 0.501 ×
// 0.501 = 0.251. A silent parent therefore silences everything below it.
float AudioMixerGroup::EffectiveGain() const {
  float gain = Gain();
  for (const AudioMixerGroup* p = parentGroup.get(); p; p = p->parentGroup.get()) gain *= p->Gain();
  return gain;
}

float AudioMixer::DbToGain(float db) {
  // The cut to exactly 0 matters, as the formula alone would give 0.0001 at -80 dB. Above it, 0 dB
  // gives 1, and 20 dB or more gives 10.
  if (std::isnan(db) || db <= kSilenceDb) return 0.0f;
  return std::pow(10.0f, std::min(db, kMaxDb) / 20.0f);
}

AudioMixer::AudioMixer(std::string name, std::string masterParameter) : mixerName(std::move(name)) {
  // master() returns the front of the list, so Master must go in first and stay there.
  groups.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr, std::move(masterParameter)));
}

std::shared_ptr<AudioMixer> AudioMixer::CreateDefault() {
  auto mixer = std::make_shared<AudioMixer>("MainMixer", "MasterVolume");
  mixer->AddGroup("BgMusic", mixer->master(), "BgMusicVolume");
  mixer->AddGroup("Sfx", mixer->master(), "SfxVolume");
  return mixer;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(const std::string& name, std::shared_ptr<AudioMixerGroup> parent,
                                                      const std::string& volumeParameter) {
  for (const auto& g : groups)
    if (g->name() == name) {
      Log::Error(Str("Audio: mixer '", mixerName, "' already has a group named '", name, "'"));
      return nullptr;
    }
  if (!volumeParameter.empty() && FindParameter(volumeParameter)) {
    Log::Error(Str("Audio: mixer '", mixerName, "' already exposes '", volumeParameter, "'"));
    return nullptr;
  }
  auto group = std::make_shared<AudioMixerGroup>(name, parent ? std::move(parent) : master(), volumeParameter);
  groups.push_back(group);
  return group;
}

std::vector<std::shared_ptr<AudioMixerGroup>> AudioMixer::FindMatchingGroups(std::string_view subPath) const {
  std::vector<std::shared_ptr<AudioMixerGroup>> found;
  for (const auto& g : groups) {
    std::string path = g->Path();
    // The size test comes first so that the index of the '/' is in range. The '/' keeps
    // "Master/Sfx" from matching "Master/Sfx2", while "Master/Sfx/Steps" matches.
    bool under = path.size() > subPath.size() && path.compare(0, subPath.size(), subPath) == 0 &&
                 path[subPath.size()] == '/';
    if (subPath.empty() || g->name() == subPath || path == subPath || under) found.push_back(g);
  }
  return found;
}

// The pointer is borrowed from the list. Groups without a parameter are passed over, so an empty
// name finds nothing.
AudioMixerGroup* AudioMixer::FindParameter(std::string_view name) const {
  for (const auto& g : groups)
    if (!g->volumeParameter().empty() && g->volumeParameter() == name) return g.get();
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float db) {
  AudioMixerGroup* g = FindParameter(name);
  if (!g) {
    Log::Warning(Str("Audio: mixer '", mixerName, "' exposes no parameter '", name, "'"));
    return false;
  }
  g->SetVolumeDb(db);
  return true;
}

bool AudioMixer::GetFloat(std::string_view name, float& db) const {
  AudioMixerGroup* g = FindParameter(name);
  if (!g) return false;
  db = g->volumeDb();
  return true;
}

bool AudioMixer::ClearFloat(std::string_view name) {
  AudioMixerGroup* g = FindParameter(name);
  if (!g) return false;
  // 0 dB is a gain of 1; a volume read from a file is not restored.
  g->SetVolumeDb(0.0f);
  return true;
}

std::shared_ptr<AudioMixer> AudioMixer::FromJson(std::string_view text, std::string_view context) {
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error(Str("Audio: mixer '", context, "' is not a JSON object"));
    return nullptr;
  }
  // Master starts with no parameter, so it is exposed only if the file's own Master entry names
  // one.
  auto mixer = std::make_shared<AudioMixer>(doc.value("name", std::string(context)), "");
  const nlohmann::json groupsJson = doc.value("groups", nlohmann::json::array());
  if (!groupsJson.is_array()) {
    Log::Error(Str("Audio: mixer '", context, "': \"groups\" must be a list"));
    return nullptr;
  }
  for (const auto& entry : groupsJson) {
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      Log::Error(Str("Audio: mixer '", context, "': every group needs a \"name\"; entry skipped"));
      continue;
    }
    std::string name = entry["name"];
    std::string parameter = entry.value("parameter", std::string());
    float volume = entry.contains("volume") && entry["volume"].is_number() ? entry["volume"].get<float>() : 0.0f;
    std::shared_ptr<AudioMixerGroup> group;
    if (name == "Master") {
      // Master already exists, so a clash costs it only its parameter; for other groups AddGroup
      // refuses the whole group.
      if (!parameter.empty() && mixer->FindParameter(parameter)) {
        Log::Error(Str("Audio: mixer '", context, "' exposes '", parameter, "' twice"));
        parameter.clear();
      }
      group = mixer->master();
      group->parameter = parameter;
    } else {
      std::string parentName = entry.value("parent", std::string("Master"));
      std::shared_ptr<AudioMixerGroup> parent;
      for (const auto& g : mixer->groups)
        if (g->name() == parentName) parent = g;
      if (!parent) {
        Log::Error(Str("Audio: mixer '", context, "': group '", name, "' names unknown parent '", parentName,
                       "' (list parents first); put under Master"));
      }
      group = mixer->AddGroup(name, parent, parameter);
    }
    // Null when AddGroup refused the name or parameter; loading goes on with the next entry.
    if (group) group->SetVolumeDb(volume);
  }
  return mixer;
}

std::shared_ptr<AudioMixer> AudioMixer::Load(const std::string& path) {
  auto bytes = ReadFileBytes(path);
  if (!bytes) {
    Log::Error(Str("Audio: cannot open mixer file '", path, "'"));
    return nullptr;
  }
  return FromJson(std::string(bytes->begin(), bytes->end()), path);
}

}  // namespace engine
