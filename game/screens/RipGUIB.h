// RipGUIB: the death screen, opened a second after the rider dies. SetUp says whether
// this death may be revived (revive button) or only skipped (skip button).
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class RipGUIB : public OrvExtension::GUI::BaseGUI {
 public:
  ENGINE_COMPONENT(RipGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    v("reviveButton", reviveButton);
    v("skipButton", skipButton);
  }

  engine::Ref<engine::GameObject> reviveButton;
  engine::Ref<engine::GameObject> skipButton;

  void SetUp(bool canRevive);
  bool CanRevive() const { return canRevive; }

 protected:
  using OrvExtension::GUI::BaseGUI::SetUp;

 private:
  bool canRevive = false;
};

}  // namespace game
