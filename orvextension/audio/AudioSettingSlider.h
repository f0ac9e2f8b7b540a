// AudioSettingSlider: a settings-screen slider bound to one group's stored volume.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "engine/ui/RectTransform.h"  // Required for: Slider's field reflection
#include "engine/ui/Slider.h"
#include "orvextension/audio/AudioUltilities.h"

namespace OrvExtension::Audio {

class AudioSettingSlider : public engine::Component {
 public:
  ENGINE_COMPONENT(AudioSettingSlider)
  AudioMixerGroupType mixerType = AudioMixerGroupType::Master;
  engine::Ref<engine::Slider> slider;
  void Reflect(engine::FieldVisitor& v) override {
    v("mixerType", mixerType);
    v("slider", slider);
  }

  // Shows the group's volume (0 while the group is off, also when it is switched off while
  // shown) and stores every change.
  void OnEnable() override;
  void OnDisable() override;

 private:
  void ShowVolume();
  engine::SubscriptionId listening = 0;
};

}  // namespace OrvExtension::Audio
