/*
 * Shows a tutorial panel until it has been closed once, remembering that in stored settings under
 * the panel's showKey. Panels sharing a key therefore share one answer. Every instance also sits
 * in a common list from construction to destruction, whether active or not.
 */
#include "game/tutorial/TutorialManagerB.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "orvextension/StoredSettingsExtension.h"

namespace game {

ENGINE_REGISTER_COMPONENT(TutorialManagerB)

namespace {
std::vector<TutorialManagerB*>& Panels() {
  // Built on first use, so it exists before the first constructor adds to it.
  static std::vector<TutorialManagerB*> panels;
  return panels;
}
}  // namespace

TutorialManagerB::TutorialManagerB() { Panels().push_back(this); }
TutorialManagerB::~TutorialManagerB() { std::erase(Panels(), this); }
const std::vector<TutorialManagerB*>& TutorialManagerB::All() { return Panels(); }

void TutorialManagerB::OnEnable() {
  if (!wired && closeButton) {
    wired = true;
    closeButton->onClick.AddListener(this, [this] { Close(); });
  }
  if (checkOnEnable) CheckShow();
}

void TutorialManagerB::CheckShow() { gameObject()->SetActive(!isShowed()); }

void TutorialManagerB::Close() {
  gameObject()->SetActive(false);
  SetIsShowed(true);
}

// A key never stored reads as false, so a new player sees the panel.
bool TutorialManagerB::isShowed() const { return OrvExtension::StoredSettingsExtension::GetBool(showKey, false); }

void TutorialManagerB::SetIsShowed(bool value) { OrvExtension::StoredSettingsExtension::SetBool(showKey, value); }

}  // namespace game
