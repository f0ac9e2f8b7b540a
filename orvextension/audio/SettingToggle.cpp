/*
 * Ties a toggle button to a stored switch. Awake subscribes to the button, each OnEnable loads the
 * stored state into it, and a flip travels through the virtual OnToggle back to the store.
 */
#include "orvextension/audio/SettingToggle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "orvextension/PlayerDatas.h"
#include "orvextension/audio/OrvAudioSettings.h"

namespace OrvExtension::Audio {

void SettingToggle::Awake() {
  toggle = GetComponent<GUI::ToggleButton>();
  GUI::ToggleButton* t = toggle.get();
  if (!t) {
    engine::Log::Error(engine::Str("[SettingToggle] '", gameObject()->name(),
                                   "' has no ToggleButton; add one to the same object"));
    return;
  }
  t->OnToggle.Add(this, [this](bool value) { OnToggle(value); });
}

void SettingToggle::OnEnable() {
  // Read again on each enable, so a switch changed elsewhere while this object was inactive shows
  // correctly.
  if (GUI::ToggleButton* t = toggle.get()) t->SetUp(StartState());
}

bool AudioToggle::StartState() { return OrvAudioSettings::IsOn(mixerType); }
void AudioToggle::OnToggle(bool value) { OrvAudioSettings::SetOn(mixerType, value); }

bool VibrateToggler::StartState() { return PlayerDatas::CanVibrate(); }
void VibrateToggler::OnToggle(bool value) { PlayerDatas::SetCanVibrate(value); }

ENGINE_REGISTER_COMPONENT(AudioToggle)
ENGINE_REGISTER_COMPONENT(VibrateToggler)

}  // namespace OrvExtension::Audio
