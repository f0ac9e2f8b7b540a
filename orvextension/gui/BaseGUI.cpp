/*
 * Runs a screen through opening and closing: Open activates the object and plays the visible
 * animation, Close plays the hidden one, and OnOpened or OnClosed follows when the animation calls
 * back. Popups add a count of open popups, and pause screens hold a pause on the manager from Open
 * to Close. Each layer calls its base first and guards its own step with a flag, so repeated calls
 * take effect once.
 */
#include "orvextension/gui/BaseGUI.h"

#include <algorithm>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "orvextension/gui/OrvEManager.h"

namespace OrvExtension::GUI {

using Animation::GraphicState;

// --- BaseGUI --------------------------------------------------------------------------

void BaseGUI::Awake() {
  // Keeps SetUp to a single run; a second one would add the popup's close listeners twice.
  if (setUpDone) return;
  setUpDone = true;
  SetUp();
}

void BaseGUI::SetUp() { anim = gameObject()->GetComponent<Animation::GUIAnim>(); }

Animation::GUIAnim* BaseGUI::Anim() {
  // A screen closed before it was ever active has not run its creation hook yet.
  if (!anim.alive()) anim = gameObject()->GetComponent<Animation::GUIAnim>();
  return anim.get();
}

engine::Canvas* BaseGUI::MainCanvas() {
  if (!mainCanvas.alive()) mainCanvas = gameObject()->GetComponent<engine::Canvas>();
  return mainCanvas.get();
}

void BaseGUI::Open() {
  gameObject()->SetActive(true);
  engine::Ref<BaseGUI> self = this;
  Animation::GUIAnim* driver = Anim();
  if (!driver) {
    engine::Log::Error(engine::Str(GuiName(), ": no GUIAnim on the screen's root; add one (with a CanvasGroup) to "
                                              "its template. Opening without animation."));
    OnOpened();
    return;
  }
  // The screen may be destroyed before the animation ends, so the callback checks the Ref first.
  driver->PlayAnim(GraphicState::Visible, [self] {
    if (self.alive()) self->OnOpened();
  });
}

void BaseGUI::Close() {
  if (CloseCallback) {
    // Cleared before it runs: the callback may set a new one for the next close.
    auto callback = std::move(CloseCallback);
    CloseCallback = nullptr;
    // Runs as closing begins, before the hide animation, while the screen is still active.
    callback();
  }
  engine::Ref<BaseGUI> self = this;
  // Used by both paths: without a GUIAnim it runs at once, so the screen still ends inactive and
  // OnClosed is still called.
  auto hidden = [self] {
    if (!self.alive()) return;
    self->gameObject()->SetActive(false);
    self->OnClosed();
  };
  Animation::GUIAnim* driver = Anim();
  if (!driver) {
    engine::Log::Error(engine::Str(GuiName(), ": no GUIAnim on the screen's root; add one (with a CanvasGroup) to "
                                              "its template. Closing without animation."));
    hidden();
    return;
  }
  driver->PlayAnim(GraphicState::Hidden, hidden);
}

void BaseGUI::OnClosed() { gameObject()->SetActive(false); }

// --- BasePopupGUI ---------------------------------------------------------------------

void BasePopupGUI::SetUp() {
  BaseGUI::SetUp();
  for (const auto& button : closeButtons) {
    if (!button.alive()) continue;
    engine::Ref<BasePopupGUI> self = this;
    button->onClick.AddListener(this, [self] {
      if (self.alive()) self->Close();
    });
  }
}

void BasePopupGUI::Open() {
  BaseGUI::Open();
  // Opening a popup that is already open must not raise the count again, because OnClosed lowers
  // it only once.
  if (counted) return;
  counted = true;
  ++openingCount;
}

void BasePopupGUI::OnClosed() {
  BaseGUI::OnClosed();
  if (!counted) return;
  counted = false;
  --openingCount;
}

// --- BasePauseGUI ---------------------------------------------------------------------

void BasePauseGUI::Open() {
  BasePopupGUI::Open();
  if (isPaused) return;
  isPaused = true;
  if (OrvEManager* manager = OrvEManager::Ins()) manager->Pause();
}

// Lifts the pause without waiting for the hide animation, whereas the popup count drops only in
// OnClosed.
void BasePauseGUI::Close() {
  BaseGUI::Close();
  if (!isPaused) return;
  isPaused = false;
  if (OrvEManager* manager = OrvEManager::Ins()) manager->UnPause();
}

// --- BaseGUIExtension -----------------------------------------------------------------

namespace {
// Built on first use, so a registration made during static initialisation of another source file
// finds it ready. The set drops duplicate names and gives AllImplements a sorted order.
std::set<std::string>& Registry() {
  static std::set<std::string> names;
  return names;
}
}  // namespace

void BaseGUIExtension::Register(const std::string& name) { Registry().insert(name); }

std::vector<std::string> BaseGUIExtension::AllImplements() {
  return std::vector<std::string>(Registry().begin(), Registry().end());
}

}  // namespace OrvExtension::GUI
