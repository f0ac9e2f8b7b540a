// RipGUIB: the death screen, opened a second after the rider dies. It pauses the game and
// offers a replay of the stage, and either a revive on the spot (SetUp(true)) or a skip of
// the stage (SetUp(false)); both of those are paid with a watched rewarded video.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Button.h"
#include "orvextension/gui/BaseGUI.h"

namespace game {

class RipGUIB : public OrvExtension::GUI::BasePauseGUI {
 public:
  ENGINE_COMPONENT(RipGUIB)
  void Reflect(engine::FieldVisitor& v) override {
    ReflectPopup(v);
    v("replayButton", replayButton);
    v("skipButton", skipButton);
    v("reviveButton", reviveButton);
  }

  // Called right after opening: revive is offered exactly when `canRevive`, skip otherwise.
  void SetUp(bool canRevive);
  bool CanRevive() const { return canRevive; }

  void Replay();
  void Skip();
  void Revive();
  // A rewarded video asked for by this screen has not answered yet.
  bool IsWaitingVideo() const { return waitingVideo; }

  engine::Ref<engine::Button> replayButton;
  engine::Ref<engine::Button> skipButton;
  engine::Ref<engine::Button> reviveButton;

 protected:
  void SetUp() override;

 private:
  // Shows the video; when watched, closes the screen and runs `then`.
  void PayWithVideo(const std::string& placement, void (*then)());

  bool canRevive = false;
  bool waitingVideo = false;
};

}  // namespace game
