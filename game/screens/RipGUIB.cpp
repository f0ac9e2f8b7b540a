/*
 * Gives the death screen's buttons their actions. Replay goes through the manager's ShowInter and
 * restarts the stage in its callback, while Skip and Revive share PayWithVideo, which runs their
 * step only after a watched video. Late callbacks check that the screen is alive and fetch the
 * manager again. The SetUp without arguments binds the listeners; the one with a bool chooses
 * which buttons show.
 */
#include "game/screens/RipGUIB.h"

#include "api/ads/AdsService.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/gameplay/GameplayManagerB.h"
#include "game/screens/ScreenStage.h"

namespace game {

ORV_REGISTER_GUI(RipGUIB)

void RipGUIB::SetUp() {
  BasePauseGUI::SetUp();
  engine::Ref<RipGUIB> self = this;
  auto bind = [&](const engine::Ref<engine::Button>& button, void (RipGUIB::*handler)()) {
    if (engine::Button* b = button.get())
      b->onClick.AddListener(this, [self, handler] {
        if (self.alive()) (self.get()->*handler)();
      });
  };
  bind(replayButton, &RipGUIB::Replay);
  bind(skipButton, &RipGUIB::Skip);
  bind(reviveButton, &RipGUIB::Revive);
}

void RipGUIB::SetUp(bool revivable) {
  canRevive = revivable;
  if (engine::Button* b = reviveButton.get()) b->gameObject()->SetActive(revivable);
  if (engine::Button* b = skipButton.get()) b->gameObject()->SetActive(!revivable);
  if (engine::Button* b = replayButton.get()) b->gameObject()->SetActive(true);
}

void RipGUIB::Replay() {
  GameplayManagerB* gm = GameplayManagerB::Ins();
  if (!gm) {
    engine::Log::Error("RipGUIB: no GameplayManagerB in the scene, so the stage cannot be replayed");
    return;
  }
  engine::Ref<RipGUIB> self = this;
  gm->ShowInter("replay_stage", [self] {
    // Only the closing needs the screen to be alive. The replay goes ahead without it, unlike the
    // paid steps, which are dropped when the screen is gone.
    if (self.alive()) self->Close();
    if (GameplayManagerB* manager = GameplayManagerB::Ins()) manager->ReplayStage();
  });
}

void RipGUIB::Skip() {
  // The lambda captures nothing, so it converts to the plain function pointer PayWithVideo takes.
  // It looks the manager up when it runs, as the one present at the click may be gone by then.
  PayWithVideo("skip_stage_" + ScreenLastStageID(), [] {
    if (GameplayManagerB* gm = GameplayManagerB::Ins()) gm->SkipStage();
  });
}

void RipGUIB::Revive() {
  PayWithVideo("revive_" + ScreenLastStageID(), [] {
    if (GameplayManagerB* gm = GameplayManagerB::Ins()) gm->Revive();
  });
}

void RipGUIB::PayWithVideo(const std::string& placement, void (*then)()) {
  // A second press while the video plays would ask for a second one and run the step twice.
  if (waitingVideo) return;
  if (!GameplayManagerB::Ins()) {
    engine::Log::Error(engine::Str("RipGUIB: no GameplayManagerB in the scene; '", placement, "' cannot be paid for"));
    return;
  }
  waitingVideo = true;
  engine::Ref<RipGUIB> self = this;
  OrvExtension::Service<API::Ads::IAds>().ShowRewardedVideo(placement, [self, then](bool finished) {
    if (!self.alive()) return;
    // Cleared before the outcome is looked at, so an unwatched video leaves Skip and Revive usable
    // again.
    self->waitingVideo = false;
    // Not watched: the screen stays, paused, for another choice.
    if (!finished) return;
    self->Close();
    then();
  });
}

}  // namespace game
