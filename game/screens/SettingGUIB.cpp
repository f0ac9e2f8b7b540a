/*
 * Matches each opening of the settings popup with one pause and ties two sliders to stored
 * settings. holdsPause records whether this popup still owes an UnPause, which keeps repeated Open
 * and Close calls balanced. RestartGame goes through Close, so the pause is given back before the
 * next screen opens. The sliders are filled once, on first enable, and from then on each change is
 * written straight to DataManagerB.
 */
#include "game/screens/SettingGUIB.h"

#include "api/iap/StoreService.h"
#include "game/data/DataManagerB.h"
#include "orvextension/gui/GUIController.h"
#include "orvextension/gui/OrvEManager.h"

namespace game {

ORV_REGISTER_GUI(SettingGUIB)
ENGINE_REGISTER_COMPONENT(SettingGroupB)

void SettingGUIB::SetUp() {
  BasePopupGUI::SetUp();
  if (engine::Button* b = restartGameButton.get()) b->onClick.AddListener(this, [this] { RestartGame(); });
  if (engine::Button* b = restorePurchaseButton.get()) b->onClick.AddListener(this, [this] { RestorePurchase(); });
}

void SettingGUIB::Open() {
  BasePopupGUI::Open();
  // A second Open while open must not take a count that no Close gives back.
  if (holdsPause) return;
  holdsPause = true;
  if (auto* manager = OrvExtension::OrvEManager::Ins()) manager->Pause();
}

void SettingGUIB::Close() {
  BasePopupGUI::Close();
  // A Close with no Open before it stops here, so it cannot give back a pause that someone else
  // took.
  if (!holdsPause) return;
  holdsPause = false;
  if (auto* manager = OrvExtension::OrvEManager::Ins()) manager->UnPause();
}

void SettingGUIB::RestartGame() {
  Close();
  if (auto* gui = OrvExtension::GUI::GUIController::Ins()) gui->Open(kRestartScreen);
}

void SettingGUIB::RestorePurchase() { OrvExtension::Service<API::IAP::IStore>().RestorePurchases(); }

void SettingGroupB::OnEnable() {
  // OnEnable can run again after the object is disabled; without this flag every run would add the
  // listeners once more.
  if (enabledOnce) return;
  enabledOnce = true;
  // Shown before listening, so showing the stored values stores nothing.
  if (engine::Slider* s = fovSetting.get()) {
    s->SetValueWithoutNotify(DataManagerB::FOVSeting());
    s->onValueChanged.AddListener(this, [this](float value) { OnFovChange(value); });
  }
  if (engine::Slider* s = sensitiveSetting.get()) {
    s->SetValueWithoutNotify(DataManagerB::SensitiveSeting());
    s->onValueChanged.AddListener(this, [this](float value) { OnSensitiveChange(value); });
  }
}

void SettingGroupB::OnFovChange(float value) { DataManagerB::SetFOVSeting(value); }

void SettingGroupB::OnSensitiveChange(float value) { DataManagerB::SetSensitiveSeting(value); }

}  // namespace game
