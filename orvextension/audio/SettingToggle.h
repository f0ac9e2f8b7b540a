// SettingToggle: a settings-screen ToggleButton bound to one stored switch. AudioToggle binds
// a mixer group's on/off, VibrateToggler the vibration setting.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "orvextension/audio/AudioUltilities.h"
#include "orvextension/gui/ToggleButton.h"

namespace OrvExtension::Audio {

class SettingToggle : public engine::Component {
 public:
  // Takes the ToggleButton of this object and listens to it.
  void Awake() override;
  // Shows the stored state without raising the toggle's callback.
  void OnEnable() override;

  virtual bool StartState() = 0;
  virtual void OnToggle(bool value) = 0;

 protected:
  engine::Ref<GUI::ToggleButton> toggle;
};

class AudioToggle : public SettingToggle {
 public:
  ENGINE_COMPONENT(AudioToggle)
  AudioMixerGroupType mixerType = AudioMixerGroupType::Master;
  void Reflect(engine::FieldVisitor& v) override { v("mixerType", mixerType); }
  bool StartState() override;
  void OnToggle(bool value) override;
};

class VibrateToggler : public SettingToggle {
 public:
  ENGINE_COMPONENT(VibrateToggler)
  bool StartState() override;
  void OnToggle(bool value) override;
};

}  // namespace OrvExtension::Audio
