#include "orvextension/audio/AudioSettingSlider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "orvextension/audio/OrvAudioSettings.h"

namespace OrvExtension::Audio {

void AudioSettingSlider::OnEnable() {
  if (!slider) slider = GetComponent<engine::Slider>();
  engine::Slider* s = slider.get();
  if (!s) {
    engine::Log::Error(engine::Str("[AudioSettingSlider] '", gameObject()->name(),
                                   "' has no slider; set the slider field or add a Slider to the object"));
    return;
  }
  if (listening == 0)
    listening = s->onValueChanged.AddListener(this, [this](float value) { OrvAudioSettings::SetVolumn(mixerType, value); });
  ShowVolume();
  // The group's switch flipped on the same screen: 0 while off, the stored volume once on.
  OrvAudioSettings::OnChangeAudioState.RemoveAll(this);
  OrvAudioSettings::OnChangeAudioState.Add(this, [this](AudioMixerGroupType type) {
    if (type == mixerType) ShowVolume();
  });
}

void AudioSettingSlider::ShowVolume() {
  // Shown without raising the change: a switched-off group shows 0, and writing that 0 back
  // would lose the volume the player had set.
  if (engine::Slider* s = slider.get()) s->SetValueWithoutNotify(OrvAudioSettings::GetVolumn(mixerType));
}

void AudioSettingSlider::OnDisable() {
  OrvAudioSettings::OnChangeAudioState.RemoveAll(this);
  if (engine::Slider* s = slider.get(); s && listening != 0) s->onValueChanged.RemoveListener(listening);
  listening = 0;
}

ENGINE_REGISTER_COMPONENT(AudioSettingSlider)

}  // namespace OrvExtension::Audio
